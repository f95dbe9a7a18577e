// The application core on the stand-in engine: start-up configuration, engine loading, the
// main loop's frame and the input callbacks.
#include <angelscript.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "GameCoreFixture.h"
#include "TestWindow.h"
#include "framework/BaseNode.h"
#include "framework/InputState.h"
#include "framework/ProgramEntry.h"
#include "zktest/ZkTestInput.h"
#include "zktest/ZkTestKernel.h"

extern "C" __attribute__((visibility("default"))) CZeKorbD3DInterface* ZkGameTestServedInterface(
    ApplicationDescriptor* descriptor) {
  CGameTestZeKorbInterface::LastDescriptor() = descriptor;
  return CGameTestZeKorbInterface::Served();
}

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct PresetCase {
  DWORD scheme, backBuffer, p5, p8, p9, p10, p11;
  WORD B;
};

}  // namespace

TEST_F(GameCoreTest, BlocksCarryThePresetsOfEitherLightingModel) {
  struct Case {
    const char* perPixel;
    DWORD mask;
    std::vector<PresetCase> presets;
  } cases[] = {
      {"1", 0x74,
       {{0x20, 1024, 256, 0, 5, 2, 2, 256},
        {0x40, 1024, 128, 0, 5, 2, 2, 128},
        {0x04, 1024, 128, 2, 2, 2, 2, 128},
        {0x10, 1024, 256, 2, 2, 2, 2, 256}}},
      {"0", 0x26,
       {{0x20, 1024, 128, 0, 5, 2, 1, 128},
        {0x04, 1024, 128, 2, 2, 2, 1, 128},
        {0x02, 512, 64, 2, 2, 2, 1, 64}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perPixel);
    WriteSettings(std::string("<Param use_perpixel=\"") + c.perPixel +
                  "\" width=\"1024\" height=\"768\"/>");
    StartCore();
    ASSERT_EQ(m_engine.initConfig, &g_ZeKorbConfig);
    const ZeKorbConfig& config = g_ZeKorbConfig;
    EXPECT_EQ(config.dwInputCooperativeFlags, 2u);
    EXPECT_EQ(config.dwInputPollInterval, 12u);
    EXPECT_EQ(config.dwInputValue, 1u);
    EXPECT_EQ(config.dwSize, sizeof(ZeKorbConfig));
    EXPECT_EQ(config.dwSchemeMask, c.mask);
    EXPECT_EQ(config.dwTechniqueMask, 0u);
    EXPECT_EQ(config.wWidth, 1024);
    EXPECT_EQ(config.wHeight, 768);
    EXPECT_EQ(config.dwUseSound, 1u);
    EXPECT_EQ(config.pTonarisConfig, &g_TonarisConfig);
    EXPECT_EQ(g_TonarisConfig.dwSize, 20u);
    EXPECT_EQ(g_TonarisConfig.dwDeviceIndex, 0xFFFFFFFFu);
    EXPECT_EQ(g_TonarisConfig.dwFlags, 2u);
    EXPECT_EQ(g_TonarisConfig.dwBufferCount1, 16u);
    EXPECT_EQ(g_TonarisConfig.dwBufferCount2, 16u);
    ASSERT_EQ(config.dwNumberOfPresets, c.presets.size());
    for (size_t i = 0; i < c.presets.size(); ++i) {
      SCOPED_TRACE(i);
      const ConfigureGFX& p = config.pPresets[i];
      const PresetCase& want = c.presets[i];
      EXPECT_EQ(p.szRenderingProfileLibrary, nullptr);
      EXPECT_EQ(p.dwSize, sizeof(ConfigureGFX));
      EXPECT_EQ(p.dwScheme, want.scheme);
      EXPECT_EQ(p.Surfaces[0].dwValue, 0x06000401u);
      EXPECT_EQ(p.Surfaces[1].dwValue, 0x401u);
      EXPECT_EQ(p.Surfaces[2].dwValue, 1u);
      EXPECT_EQ(p.Surfaces[3].dwValue, 1u);
      EXPECT_EQ(p.Surfaces[4].dwValue, 1u);
      EXPECT_EQ(p.Surfaces[2].wValue1, 1);  // p13
      EXPECT_EQ(p.Surfaces[2].wWidth, want.B);
      EXPECT_EQ(p.Surfaces[2].wHeight, want.B);
      EXPECT_EQ(p.Surfaces[3].wValue1, 1);  // p12
      EXPECT_EQ(p.Surfaces[3].wValue2, want.p5);
      EXPECT_EQ(p.Surfaces[4].wWidth, want.backBuffer);
      EXPECT_EQ(p.Surfaces[4].wHeight, want.backBuffer);
      EXPECT_EQ(p.wExtraSurfaceFormat1, want.p8);
      EXPECT_EQ(p.wExtraSurfaceFormat2, want.p9);
      EXPECT_EQ(p.wDeviceValue, want.p10);
      EXPECT_EQ(p.wLightingModel, want.p11);
      EXPECT_EQ(p.dwDeviceValue, 1u);
      EXPECT_EQ(p.Surfaces[0].wWidth, 0);  // A
    }
    DestroyCore();
  }
}

TEST_F(GameCoreTest, SettingsEdgeCases) {
  struct Case {
    const char* params;
    WORD width, height;
    DWORD windowed;
    const char* logLine;
  } cases[] = {
      {"<Param width=\"1024\"/>", 800, 600, 1, "  -vantor_logo = false\n"},
      {"<Param window_mode=\"0\"/>", 800, 600, 0, "  -window_mode = false\n"},
      {"<Param width=\"640\" height=\"480\"/><Param width=\"320\"/>", 320, 480, 1,
       "  -width = 320\n  -height = 480\n"},
      {"<Param vantor_logo=\"1\" shadows=\"0\"/>", 800, 600, 1, "  -vantor_logo = true\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    geCLogger::SetFirstWrite(true);
    WriteSettings(c.params);
    MakeCore().Initialise();
    EXPECT_EQ(m_core->GetSettings().wWidth, c.width);
    EXPECT_EQ(m_core->GetSettings().wHeight, c.height);
    ASSERT_NE(CGameTestZeKorbInterface::LastDescriptor(), nullptr);
    EXPECT_EQ(CGameTestZeKorbInterface::LastDescriptor()->dwWindowed, c.windowed);
    EXPECT_PRED2(Contains, Log(), c.logLine);
    DestroyCore();
  }
  // The last case: shadows off reach the engine's setting, and the logo flag is set.
  CRecordingSettingEntry* shadows = m_engine.settings.Find("shadows");
  ASSERT_NE(shadows, nullptr);
  EXPECT_EQ(shadows->GetInt(), 0);
}

// What the settings section does not take as written is said with the file and the line of its
// Param; a screen size the device cannot be made at keeps the default size.
TEST_F(GameCoreTest, SettingsNotTakenAsWrittenAreSaidWithTheirLineAndTheDefaultStays) {
  const std::string where = "WARNING: cfg\\config.xml, line 2: ";
  const std::string noSize = " is no screen size, so the screen stays 800 x 600 (width and height "
                             "are whole numbers from 1 to 16384)\n";
  struct Case {
    const char* param;
    WORD width, height;
    std::string warning;  // empty: none
  } cases[] = {
      {"<Param widht=\"1024\" height=\"768\"/>", 800, 600,
       where + "no setting is named widht, so only a script can read it (the settings: shadows, "
               "width, height, window_mode, "},
      {"<Param widht=\"1024\" height=\"768\"/>", 800, 600,
       where + "height is given without width, so the screen stays 800 x 600 (both are needed)\n"},
      {"<Param width=\"0\" height=\"600\"/>", 800, 600, where + "width=\"0\"" + noSize},
      {"<Param width=\"-5\" height=\"600\"/>", 800, 600, where + "width=\"-5\"" + noSize},
      {"<Param width=\"70000\" height=\"600\"/>", 800, 600, where + "width=\"70000\"" + noSize},
      {"<Param width=\"1024\" height=\"768px\"/>", 800, 600, where + "height=\"768px\"" + noSize},
      {"<Param window_mode=\"yes\"/>", 800, 600,
       where + "window_mode=\"yes\" is no number, so it counts as 0\n"},
      {"<Param width=\"1024x768\" height=\"768\"/>", 800, 600,
       where + "width=\"1024x768\"" + noSize},
      {"<Param window_mode=\"0 (full screen)\"/>", 800, 600,
       where +
           "window_mode=\"0 (full screen)\" is read as 0: what follows the number is left out\n"},
      {"<Param width=\" 1024 \" height=\"768\" statistics=\"1\" use_logs=\"1.0\"/>", 1024, 768, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    geCLogger::SetFirstWrite(true);
    WriteConfig(std::string("<vGameEngine>\n  ") + c.param + "\n</vGameEngine>\n");
    MakeCore().Initialise();
    EXPECT_EQ(m_core->GetSettings().wWidth, c.width);
    EXPECT_EQ(m_core->GetSettings().wHeight, c.height);
    const std::string log = Log();
    if (c.warning.empty())
      EXPECT_FALSE(Contains(log, "WARNING: ")) << log;
    else
      EXPECT_PRED2(Contains, log, c.warning);
    DestroyCore();
  }
}

// Every setting the section reads as a number says so of a value that goes on past its number, and
// is read as far as the number goes; a screen side takes a whole number of pixels only (above).
TEST_F(GameCoreTest, ANumberFollowedByAnythingElseIsNamedForEverySetting) {
  const std::vector<std::string> names = MakeCore().GetSettingNames();
  DestroyCore();
  for (const std::string& name : names) {
    if (name == "width" || name == "height") continue;
    SCOPED_TRACE(name);
    geCLogger::SetFirstWrite(true);
    WriteConfig("<vGameEngine>\n  <Param " + name + "=\"1.5x\"/>\n</vGameEngine>\n");
    MakeCore().Initialise();
    EXPECT_PRED2(Contains, Log(),
                 "WARNING: cfg\\config.xml, line 2: " + name +
                     "=\"1.5x\" is read as 1.5: what follows the number is left out\n");
    EXPECT_EQ(m_core->GetProperties()->GetInteger(name.c_str()), 1);
    EXPECT_EQ(m_core->GetProperties()->GetFloat(name.c_str()), 1.5f);
    DestroyCore();
  }
}

// The core holds a node taken out of the tree to the end of the frame, and it may be the last to
// have taken its name: a lookup without child search then finds the earlier node of that name still
// in the tree, in that frame as after it. A node that is gone for good hands its name back as ever;
// a lookup from inside the subtree taken out still finds its nodes while the core holds them.
TEST_F(GameCoreTest, ANodeTakenOutOfTheTreeHidesNoEarlierNodeOfItsName) {
  CTestGameCore& core = StartCore();
  geCBaseNode* root = core.GetRootNode();
  geCBaseNode* early = new geCBaseNode(root);
  early->SetName("door");
  geCBaseNode* room = new geCBaseNode(root);
  geCBaseNode* late = new geCBaseNode(room);
  late->SetName("door");
  ASSERT_EQ(root->GetNodeByName("door", 0), late);

  root->RemoveChild(room);
  EXPECT_EQ(root->GetNodeByName("door", 0), early) << "in the frame it was taken out";
  EXPECT_EQ(room->GetNodeByName("door", 0), late) << "from inside the subtree taken out";
  core.EndFrame();
  EXPECT_EQ(root->GetNodeByName("door", 0), early) << "once it is gone";

  geCBaseNode* again = new geCBaseNode(root);
  again->SetName("door");
  ASSERT_EQ(root->GetNodeByName("door", 0), again);
  root->RemoveChild(again);
  EXPECT_EQ(root->GetNodeByName("door", 0), early);
  root->RemoveChild(early);
  EXPECT_EQ(root->GetNodeByName("door", 0), nullptr) << "none of that name is left in the tree";
  core.EndFrame();
  EXPECT_EQ(root->GetNodeByName("door", 0), nullptr);
}

TEST_F(GameCoreTest, MissingGameTreeKeepsDefaultsAndMountsBothArchives) {
  CTestGameCore& core = StartCore();
  EXPECT_PRED2(Contains, Log(), "- Scipping settings configuration, xml data file don't exist\n.");
  EXPECT_EQ(core.GetSettings().wWidth, 800);
  ASSERT_EQ(m_engine.disks.mounts.size(), 2u);
  EXPECT_EQ(m_engine.disks.mounts[0].name, "zkr\\vge.zkr");
  EXPECT_EQ(m_engine.disks.mounts[0].kind, 0u);
  EXPECT_EQ(m_engine.disks.mounts[0].password, "tavelkorpinusmerdo");
  EXPECT_EQ(m_engine.disks.mounts[1].name, "shaders\\shaders.zkr");
  EXPECT_EQ(m_engine.disks.mounts[1].kind, 1u);
  EXPECT_EQ(m_engine.disks.mounts[1].password, "(null)");
  EXPECT_EQ(m_engine.settings.Find("shadows")->GetInt(), 1);
  const ApplicationDescriptor* descriptor = CGameTestZeKorbInterface::LastDescriptor();
  EXPECT_EQ(descriptor->dwVersion, ZEKORB_VERSION);
  EXPECT_EQ(descriptor->dwSize, sizeof(ApplicationDescriptor));
  EXPECT_EQ(descriptor->dwUseQuitCallback, 1u);
  EXPECT_EQ(descriptor->fpQuitCallback, nullptr);
  EXPECT_EQ(descriptor->dwShowCommand, 5u);
  EXPECT_STREQ(descriptor->szCommandLine, "-window");
  EXPECT_TRUE(descriptor->szApplicationName && descriptor->szApplicationName[0]);
}

// Without an archive the game stops at the first file it lacks, naming that file; the archive is
// named first, in the log and in a box, where it lies on disk, and the start-up goes on.
TEST_F(GameCoreTest, AnArchiveThatCannotBeMountedIsNamedWhereItWasLookedFor) {
  m_engine.disks.missing = {"zkr\\vge.zkr", "shaders\\shaders.zkr"};
  const ProcessExitCatcher catcher;
  StartCore();
  const std::string data = (std::filesystem::current_path() / "zkr/vge.zkr").string();
  const std::string shaders = (std::filesystem::current_path() / "shaders/shaders.zkr").string();
  EXPECT_PRED2(Contains, Log(),
               "-Adding virtual disk 'zkr\\vge.zkr'\nERROR: can't open the data archive "
               "'zkr\\vge.zkr' (" +
                   data + ")\n");
  EXPECT_PRED2(Contains, Log(),
               "-Loading shaders from 'shaders\\shaders.zkr'\nERROR: can't open the shader "
               "archive 'shaders\\shaders.zkr' (" +
                   shaders + ")\n");
  const std::vector<ZkTestMessageBox> boxes = catcher.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Vantor - Data Error");
  EXPECT_EQ(boxes[0].text, "Can't open the data archive 'zkr\\vge.zkr'\n(" + data +
                               ").\nThe files it holds are looked for loose in the data folder "
                               "instead; a build lays it out again.");
  EXPECT_PRED2(Contains, boxes[1].text, "Can't open the shader archive 'shaders\\shaders.zkr'\n(");
  EXPECT_NE(m_core->GetRootNode(), nullptr) << "the start-up went on";
}

TEST_F(GameCoreTest, StartUpCallsTheEngineInOrder) {
  WriteSettings("<Param use_shaders=\"0\"/>");
  StartCore();
  const std::vector<std::string> expected = {
      "GetSettingsInterface", "GetVFSInterface", "Init",        "CreateTimer",
      "CreateTimer",          "GetTonarisInterface", "LoadScene"};
  EXPECT_EQ(m_engine.calls, expected);
  EXPECT_EQ(m_engine.sceneName, "vantor-logo\\logo");
  EXPECT_EQ(m_engine.sceneMode, 1u);
  EXPECT_PRED2(Contains, Log(), "KERNEL ERROR: can't load vantor-logo from 'logo.lws' file ");
  // Both input devices were handed their maps and callbacks.
  const CRecordingMouse& mouse = m_engine.input.theMouse;
  ASSERT_EQ(mouse.actions.size(), 4u);
  EXPECT_EQ(mouse.actions[2].dwAction, 0x200u);
  EXPECT_EQ(mouse.actions[2].dwObject, 0x103u);
  EXPECT_EQ(mouse.callback, &OnMouseInput);
  EXPECT_EQ(mouse.centreLock, 0);
  EXPECT_EQ(mouse.sensitivity, 1.0f);
  EXPECT_EQ(mouse.cursorShown, 1);
  const CRecordingKeyboard& keyboard = m_engine.input.theKeyboard;
  ASSERT_EQ(keyboard.actions.size(), 256u);
  EXPECT_EQ(keyboard.actions[200].dwAction, 200u);
  EXPECT_EQ(keyboard.actions[200].dwObject, 200u);
  EXPECT_EQ(keyboard.callback, &OnKeyInput);
  EXPECT_EQ(keyboard.charCallback, &OnCharInput);
}

// Both logs name the scripting library the program runs with.
TEST_F(GameCoreTest, LogsNameTheLinkedScriptLibrary) {
  StartCore();
  const std::string version = ANGELSCRIPT_VERSION_STRING;
  EXPECT_PRED2(Contains, Log(), "compiled with:\nAngelScript " + version + "\n");
  EXPECT_PRED2(Contains, Read("AngelScript.log"),
               "-Created AngelScript engine instance (" + version + ")\n");
}

TEST_F(GameCoreTest, EngineLoadFailuresEndTheProgram) {
  struct Case {
    const char* variant;
    bool serve;
    const char* text;
  } cases[] = {
      {"missing", true, "Can't Load ZeKorb.dll"},
      {"without_export", true, "Can't Get GetZeKorbD3DInterface From ZeKorb.dll"},
      {"with_export", false, "Can't Get GetZeKorbD3DInterface From ZeKorb.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    CGameTestZeKorbInterface::Served() = c.serve ? &m_engine : nullptr;
    MakeCore().UseStandIn(c.variant);
    ProcessExitCatcher catcher;
    try {
      m_core->Initialise();
      ADD_FAILURE() << "the start-up went on";
    } catch (const ProcessExited& exited) {
      EXPECT_EQ(exited.code, 1u);
    }
    ASSERT_EQ(catcher.Boxes().size(), 1u);
    EXPECT_EQ(catcher.Boxes()[0].text, c.text);
    EXPECT_EQ(catcher.Boxes()[0].caption, "Error");
    EXPECT_EQ(m_engine.initConfig, nullptr);
    DestroyCore();
  }
}

TEST_F(GameCoreTest, RegisteredTypesPrintFiveThenSixNamesALine) {
  MakeCore();
  for (int i = 0; i < 6; ++i) {
    char name[8];
    snprintf(name, sizeof name, "T%02d", i);
    RegisterNodeType<geCBaseNode>(name);
  }
  m_core->Initialise();  // adds the framework's seven: 13 names
  EXPECT_PRED2(Contains, Log(),
               "- Registered Node Types:\n\t- BaseWidget,GameObject,Node,ProgressBar,"
               "RenderableObject,\n\t- SystemCursor,T00,T01,T02,T03,T04,\n\t- T05,"
               "WidgetsContainer,\n");
}

TEST_F(GameCoreTest, OneFrameDrawsInOrderAndExitGameEndsTheLoop) {
  CTestGameCore& core = StartCore();
  core.onFrame = [](CTestGameCore& c) {
    c.ExitGame();
    return true;
  };
  core.Run();
  EXPECT_EQ(core.frames, 1);
  const std::vector<std::string> expected = {"Clear(7,0)", "BeginRendering", "EndRendering",
                                             "Flip(1)"};
  EXPECT_EQ(m_engine.renderer.frameCalls, expected);
}

TEST_F(GameCoreTest, PendingWindowMessagesDelayTheFrame) {
  CTestGameCore& core = StartCore();
  size_t callsAtFirstFrame = 0;
  core.onFrame = [&](CTestGameCore& c) {
    if (c.frames == 1) {
      callsAtFirstFrame = m_engine.renderer.frameCalls.size();
      for (int i = 0; i < 5; ++i) EXPECT_TRUE(PostMessageA(nullptr, WM_USER + 1, 0, 0));
      MSG pending;
      EXPECT_TRUE(PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE));
    } else {
      MSG left;
      EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE));
      c.ExitGame();
    }
    return true;
  };
  core.Run();
  EXPECT_EQ(core.frames, 2);
  // Five messages taken, but one frame drawn between the two steps.
  EXPECT_EQ(m_engine.renderer.frameCalls.size(), 2 * callsAtFirstFrame);
}

TEST_F(GameCoreTest, CloseCommandEndsTheLoop) {
  CTestGameCore& core = StartCore();
  PostMessageA(nullptr, WM_SYSCOMMAND, SC_CLOSE, 0);
  core.onFrame = [](CTestGameCore& c) {
    if (c.frames > 3) c.ExitGame();  // the guard of a loop that would not end
    return true;
  };
  core.Run();
  EXPECT_EQ(core.frames, 0);
  EXPECT_TRUE(core.GetFlags() & geCGameCore::kFlagQuit);
}

TEST_F(GameCoreTest, FirstFrameResetsTheInputAndLaterFramesShiftKeys) {
  CTestGameCore& core = StartCore();
  g_dwIncomingKeys[30] = 1;
  g_dwCurrentKeys[31] = 1;
  g_dwLastKeys[32] = 1;
  core.onFrame = [](CTestGameCore& c) {
    if (c.frames == 1) {
      EXPECT_EQ(g_dwCurrentKeys[30], 0u);
      EXPECT_EQ(g_dwCurrentKeys[31], 0u);
      EXPECT_EQ(g_dwLastKeys[32], 0u);
      EXPECT_EQ(c.GetInputResetRequest(), 0u);
      OnKeyInput(30, 1);
    } else if (c.frames == 2) {
      EXPECT_EQ(g_dwCurrentKeys[30], 1u);
      EXPECT_EQ(g_dwLastKeys[30], 0u);
      OnKeyInput(30, 0);
    } else {
      EXPECT_EQ(g_dwCurrentKeys[30], 0u);
      EXPECT_EQ(g_dwLastKeys[30], 1u);
      c.ExitGame();
    }
    return true;
  };
  core.Run();
  EXPECT_EQ(core.frames, 3);
}

// The frame's delta is the game's running time since the last frame: the start-up before the
// first frame is not in it, a pause gives 0 and holds the messages, and the frame after the pause
// gets only the time the game ran.
TEST_F(GameCoreTest, DeltaTimeIsTheRunningTimeAndAPauseHoldsMessages) {
  CTestGameCore& core = StartCore();
  const DWORD coreId = core.GetID();
  ZkTestClockAdvance(3000000);  // the rest of the start-up, before the first frame
  std::vector<std::pair<float, float>> frames;  // current time, delta
  core.onFrame = [&](CTestGameCore& c) {
    frames.emplace_back(c.GetGlobalArg()->m_fCurrentTime, c.GetGlobalArg()->m_fDeltaTime);
    switch (c.frames) {
      case 1:
        ZkTestClockAdvance(250000);
        break;
      case 2:
        c.PauseGame();
        c.GetMessageRouter()->PostMessage("held", 0, coreId, 7, 0);
        ZkTestClockAdvance(500000);
        break;
      case 3:
        EXPECT_TRUE(c.received.empty());
        ZkTestClockAdvance(4500000);
        c.ResumeGame();
        ZkTestClockAdvance(100000);
        break;
      default:
        c.ExitGame();
    }
    return true;
  };
  core.Run();
  const std::vector<std::pair<float, float>> expected = {
      {0.0f, 0.0f}, {0.25f, 0.25f}, {0.25f, 0.0f}, {0.35f, 0.1f}};
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NEAR(frames[i].first, expected[i].first, 1e-4f);
    EXPECT_NEAR(frames[i].second, expected[i].second, 1e-4f);
  }
  ASSERT_EQ(core.received.size(), 1u);
  EXPECT_EQ(core.received[0].second, 7u);
}

TEST_F(GameCoreTest, FalseFrameStepSkipsDeliveryAndMouseShift) {
  CTestGameCore& core = StartCore();
  const DWORD coreId = core.GetID();
  core.GetMessageRouter()->PostMessage("waiting", 0, coreId, 1, 0);
  core.onFrame = [](CTestGameCore& c) {
    if (c.frames == 1) {
      c.GetMouseStatus()->dwLeft = 0x8000;
      OnCharInput('q');
      return false;
    }
    EXPECT_TRUE(c.received.empty());
    EXPECT_EQ(c.GetMouseStatus()->dwLastLeft, 0u);
    EXPECT_EQ(c.GetCharFromKeyboard(), 'q');
    c.ExitGame();
    return true;
  };
  core.Run();
  EXPECT_EQ(core.frames, 2);
  EXPECT_EQ(core.received.size(), 1u);
}

TEST_F(GameCoreTest, MouseCallbacksSwitchToThreadedModeOnTheThird) {
  CTestGameCore& core = StartCore();
  g_dwMouseCallbacks = 0;
  OnMouseInput(0x200, 0.0f, 0x80);
  OnMouseInput(0x201, 0.0f, 0x81);
  EXPECT_FALSE(core.GetFlags() & geCGameCore::kFlagThreadedMouse);
  OnMouseInput(0x202, 0.0f, 0x99);
  EXPECT_TRUE(core.GetFlags() & geCGameCore::kFlagThreadedMouse);
  EXPECT_EQ(core.GetMouseStatus()->dwLeft, 0x80u);
  EXPECT_EQ(core.GetMouseStatus()->dwRight, 0x81u);
  EXPECT_PRED2(Contains, Log(), "-Using Normal threaded mouse callbacks\n");
}

// The input thread reports changes from what it saw; a click that came and went between two of
// its polls is seen by the frame's polling only. Once the callbacks take the buttons over, they
// start from what the thread reported, and the frame's polling no longer writes them.
TEST_F(GameCoreTest, ThreadedMouseStartsFromTheButtonsTheInputThreadReported) {
  CTestGameCore& core = StartCore();
  geMouseStatus& status = *core.GetMouseStatus();
  g_dwMouseCallbacks = 0;
  OnMouseInput(0x201, 0.0f, 1);  // the right button reported down, and held
  OnMouseInput(0x200, 0.0f, 0);  // the left one reported up
  // The frame's polling found the left button down: a press the thread missed.
  status.dwLeft = 0x8000;
  status.dwRight = 0x8000;
  OnMouseInput(0x203, 1.0f, 1);
  ASSERT_TRUE(core.GetFlags() & geCGameCore::kFlagThreadedMouse);
  EXPECT_EQ(status.dwLeft, 0u);
  EXPECT_EQ(status.dwRight, 1u);

  OnMouseInput(0x200, 0.0f, 1);
  core.PollMouse();  // no button is down on the platform
  EXPECT_EQ(status.dwLeft, 1u);
  EXPECT_EQ(status.dwRight, 1u);
}

// The frame's polling asks the console as the engine's callbacks do: a press begun on the open
// console or its tool windows stays up for the game until it is let go, wherever the pointer
// goes meanwhile; a press begun beside them goes on until let go.
TEST_F(GameCoreTest, PolledPressesOnTheOpenConsoleStayUpForTheGame) {
  CTestGameCore& core = StartCore();
  TestWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  window.Pump();
  geMouseStatus& status = *core.GetMouseStatus();
  g_dwMouseCallbacks = 0;
  CRecordingMouse& mouse = m_engine.input.theMouse;
  auto left = [&](BOOL down) {
    ZkTestInputMouseButton(window.Handle(), 0, down, 1);
    window.Pump();
    core.PollMouse();
    return status.dwLeft.load();
  };
  mouse.consoleHasPointer = 1;
  EXPECT_EQ(left(TRUE), 0u) << "pressed on the console";
  mouse.consoleHasPointer = 0;  // its window closed under the pointer, or the pointer left it
  core.PollMouse();
  EXPECT_EQ(status.dwLeft.load(), 0u) << "still the console's press";
  EXPECT_EQ(left(FALSE), 0u);
  EXPECT_NE(left(TRUE), 0u) << "pressed beside it";
  mouse.consoleHasPointer = 1;
  core.PollMouse();
  EXPECT_NE(status.dwLeft.load(), 0u) << "held onto the console";
  EXPECT_EQ(left(FALSE), 0u);
}

TEST_F(GameCoreTest, DestroyedCoreRemovesCallbacksAndFreesItsTimers) {
  StartCore();
  DestroyCore();
  EXPECT_EQ(m_engine.input.theMouse.callback, nullptr);
  EXPECT_EQ(m_engine.input.theKeyboard.callback, nullptr);
  EXPECT_EQ(m_engine.input.theKeyboard.charCallback, nullptr);
  EXPECT_EQ(g_pGameCore, nullptr);
  EXPECT_EQ(m_engine.timersMade, 2);
  EXPECT_EQ(m_engine.timersFreed, 2);
  // A late callback from the input thread finds no core and touches nothing.
  const DWORD before = g_dwMouseCallbacks;
  OnMouseInput(0x200, 0.0f, 1);
  EXPECT_EQ(g_dwMouseCallbacks, before);
  // The engine still holds the blocks after the core is gone.
  EXPECT_EQ(g_ZeKorbConfig.pPresets[0].dwSize, sizeof(ConfigureGFX));
  EXPECT_EQ(g_ZeKorbConfig.pTonarisConfig->dwSize, sizeof(TonarisConfig));
}

TEST_F(GameCoreTest, ResolutionChangeTellsListenersOnlyOnSuccess) {
  struct Listener : geCVideoModeListener {
    std::string calls;
    void ReleaseDeviceObjects() override { calls += "release "; }
    void RestoreDeviceObjects() override { calls += "restore "; }
  } listener;
  CTestGameCore& core = StartCore();
  core.GetVideoModeNodes().push_back(&listener);
  EXPECT_TRUE(core.SetResolution(1280, 1024));
  EXPECT_EQ(core.GetSettings().wWidth, 1280);
  EXPECT_EQ(listener.calls, "release restore ");
  m_engine.acceptConfiguration = false;
  listener.calls.clear();
  EXPECT_FALSE(core.SetResolution(640, 480));
  EXPECT_EQ(core.GetSettings().wWidth, 1280);
  EXPECT_EQ(listener.calls, "release ");
  EXPECT_PRED2(Contains, Log(), "ERR; cna't change resolution to 640x480");
  // A size the device cannot be made at (70000 would be cut to 4464) never reaches the engine.
  m_engine.acceptConfiguration = true;
  listener.calls.clear();
  for (const auto& [width, height] : {std::pair<DWORD, DWORD>{0, 480}, {70000, 480}, {640, 16385}}) {
    EXPECT_FALSE(core.SetResolution(width, height));
    EXPECT_PRED2(Contains, Log(),
                 "ERR; cna't change resolution to " + std::to_string(width) + "x" +
                     std::to_string(height));
  }
  EXPECT_EQ(core.GetSettings().wWidth, 1280);
  EXPECT_EQ(listener.calls, "");
}

TEST_F(GameCoreTest, ProgramEntryReleasesTheCoreBeforeClosingTheEngine) {
  static CGameTestZeKorbInterface* engine = nullptr;
  static size_t callsAtDestruction = 0;
  struct ExitingCore : CTestGameCore {
    ExitingCore() {
      onFrame = [](CTestGameCore& c) {
        c.ExitGame();
        return true;
      };
    }
    ~ExitingCore() override { callsAtDestruction = engine->calls.size(); }
  };
  engine = &m_engine;
  ZkTestSetLockFolder(m_folder.Path().c_str());
  const int result = geRunGame(
      [](HINSTANCE, const char*, DWORD) -> geCGameCore* { return new ExitingCore(); }, nullptr,
      "", 1);
  EXPECT_EQ(result, 0);
  ASSERT_FALSE(m_engine.calls.empty());
  EXPECT_EQ(m_engine.calls.back(), "CloseZeKorb");
  EXPECT_EQ(callsAtDestruction, m_engine.calls.size() - 1) << "the core goes before the engine";
  const std::string log = Log();
  const size_t statistics = log.find("Statistics:\n\tnumber of unremoved objects: ");
  ASSERT_NE(statistics, std::string::npos);
  EXPECT_LT(log.find("~Deleted geCGameCore\n"), statistics);
  EXPECT_LT(statistics, log.find("AngelScript Released\n"));
  EXPECT_EQ(g_pScriptEngine, nullptr) << "the script library is shut down before the engine";
  ZkTestSetLockFolder(nullptr);
}

// A second copy ends at once, as the engine would end it, and leaves the running copy's logs
// as they are.
TEST_F(GameCoreTest, ASecondCopyEndsBeforeTouchingTheRunningCopysLogs) {
  ZkTestSetLockFolder(m_folder.Path().c_str());
  HANDLE running = CreateMutexA(nullptr, TRUE, ZEKORB_INSTANCE_MUTEX);
  ASSERT_NE(running, nullptr);
  for (const char* log : {"GameEngine.log", "AngelScript.log"})
    std::ofstream(std::filesystem::path(m_folder.Path()) / log) << "the running copy's lines\n";
  static bool made = false;
  made = false;
  ProcessExitCatcher exits;
  try {
    geRunGame(
        [](HINSTANCE, const char*, DWORD) -> geCGameCore* {
          made = true;
          auto* core = new CTestGameCore();
          core->onFrame = [](CTestGameCore& c) {
            c.ExitGame();
            return true;
          };
          return core;
        },
        nullptr, "", 1);
    ADD_FAILURE() << "the second copy ran";
  } catch (const ProcessExited& exited) {
    EXPECT_EQ(exited.code, 0u);
  }
  EXPECT_FALSE(made);
  EXPECT_TRUE(m_engine.calls.empty());
  EXPECT_EQ(Read("GameEngine.log"), "the running copy's lines\n");
  EXPECT_EQ(Read("AngelScript.log"), "the running copy's lines\n");
  CloseHandle(running);
  ZkTestSetLockFolder(nullptr);
}

// Without logs the game writes none, not even the lines it has before its settings are read, so
// the last run's logs stay as they were; with logs both begin afresh with their banners.
TEST_F(GameCoreTest, UseLogsDecidesBeforeAnyLogIsTouched) {
  for (const bool bUseLogs : {false, true}) {
    SCOPED_TRACE(bUseLogs ? "use_logs 1" : "use_logs 0");
    geCLogger::SetLoggingEnabled(true);
    for (const char* log : {"GameEngine.log", "AngelScript.log"})
      std::ofstream(std::filesystem::path(m_folder.Path()) / log) << "the last run's lines\n";
    WriteSettings(bUseLogs ? "<Param use_logs=\"1\"/>" : "<Param use_logs=\"0\"/>");
    StartCore();
    DestroyCore();
    if (bUseLogs) {
      EXPECT_EQ(Read("GameEngine.log").rfind("Vantor Game Engine - version ", 0), 0u);
      EXPECT_EQ(Read("AngelScript.log").rfind("Vantor Game Engine - version ", 0), 0u);
      EXPECT_PRED2(Contains, Log(), "-Loading Game Tree from 'cfg\\config.xml'\n");
      EXPECT_PRED2(Contains, Log(), "  -use_logs = true\n");
    } else {
      EXPECT_EQ(Read("GameEngine.log"), "the last run's lines\n");
      EXPECT_EQ(Read("AngelScript.log"), "the last run's lines\n");
    }
    EXPECT_EQ(CGameTestZeKorbInterface::LastDescriptor()->dwUseLogs, bUseLogs ? 1u : 0u);
  }
}
