/*
 * Tests how the device is chosen: a TestCard is enumerated into the adapters, then ChooseForInit
 * or ChooseForChange settles on a rendering scheme and fills DeviceSettings from a matching
 * preset. The tests also cover format fallbacks with warnings, stepping down to a display mode the
 * card has, fatal choices and loading a rendering-profile library. The DeviceChoiceTest fixture
 * owns the recording log, the adapters and the choice, and it holds a config, descriptor and
 * presets that each test changes before it calls Enumerate or ChooseForInit. Fatal paths run
 * inside a ProcessExitCatcher: the process exit arrives as a ProcessExited exception, and the
 * message boxes shown are kept for checking.
 */
#include "d3d/DeviceChoice.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineContextScope.h"
#include "ImageWriter.h"
#include "ProcessExitCatcher.h"
#include "RecordingEngineLog.h"
#include "RecordingRenderer.h"
#include "TestCards.h"
#include "TextureTestBench.h"
#include "d3d/D3D9Adapters.h"
#include "d3d/D3D9Enumeration.h"
#include "d3d/DeviceSettings.h"
#include "d3d/RenderingProfileInterface.h"
#include "d3d/TextureFormats.h"

namespace {

// The OR of the eight bits 0x2 to 0x100, the same bits the constructor makes one preset for each.
constexpr DWORD kAllSchemes = 0x1FE;

// Builds a preset for one scheme. extra1 and extra2 are the preset's surface codes, and backBuffer
// goes to Surfaces[4]. The fixed values 2, 3 and 7 are the ones ThePresetFillsTheDeviceSettings
// finds again in the settings and the context. With the default backBuffer of 1,
// EachCardGetsItsSchemeAndFormats gets A8R8G8B8 and D24S8; with 0 it gets R5G6B5 and D16.
ConfigureGFX Preset(DWORD scheme, WORD extra1 = 0, WORD extra2 = 0, DWORD backBuffer = 1) {
  ConfigureGFX preset = {};
  preset.dwSize = sizeof preset;
  preset.dwScheme = scheme;
  preset.Surfaces[4].dwValue = backBuffer;
  preset.wExtraSurfaceFormat1 = extra1;
  preset.wExtraSurfaceFormat2 = extra2;
  preset.wDeviceValue = 2;
  preset.wLightingModel = 3;
  preset.dwDeviceValue = 7;
  return preset;
}

// Public, so that the tables of cases below can prepare the fixture.
class DeviceChoiceTest : public ::testing::Test {
 public:
  // The loop makes eight presets, shifting 0x2 left up to 0x100. The config's dwDeviceValue of 5
  // and the descriptor's show command of 10 turn up later as settings.dwMultithreaded and
  // settings.dwShowCommand.
  DeviceChoiceTest() : adapters(&log), choice(&log) {
    for (DWORD scheme = 0x2; scheme <= 0x100; scheme <<= 1) presets.push_back(Preset(scheme));
    config.dwSize = sizeof config;
    config.dwSchemeMask = kAllSchemes;
    config.wWidth = 1024;
    config.wHeight = 768;
    config.dwVSync = 1;
    config.dwDeviceValue = 5;
    descriptor.dwSize = sizeof descriptor;
    descriptor.dwWindowed = 1;
    descriptor.dwShowCommand = 10;
  }

  // Enumerates the card as pre-initialisation does and answers adapter 0's record.
  CD3D9Enumeration& Enumerate(const TestCard& card) {
    card.Apply();
    choice.EnumerateDevices(adapters, descriptor);
    // The log is cleared here, so Info and Errors hold only what the choice writes afterwards.
    // Tests that need the enumeration's own lines call EnumerateDevices directly.
    log.entries.clear();
    return *adapters.GetAdapterEnumeration(0);
  }
  // UsePresets runs after Enumerate and after any change a test makes to presets, because it
  // stores presets.data(). The handle 0x1234 is only a marker, and ThePresetFillsTheDeviceSettings
  // finds it again in settings.hWnd.
  DWORD ChooseForInit(const TestCard& card) {
    CD3D9Enumeration& e = Enumerate(card);
    UsePresets();
    return choice.ChooseForInit(config, descriptor, e, settings, reinterpret_cast<HWND>(0x1234));
  }
  // The config points into the vector. Assigning to or clearing presets can move its storage, so
  // this must run again before the next choice.
  void UsePresets() {
    config.pPresets = presets.data();
    config.dwNumberOfPresets = static_cast<DWORD>(presets.size());
  }
  std::string Info() const { return log.TextAt(CEngineLog::kLevelInfo); }
  std::string Errors() const { return log.TextAt(CEngineLog::kLevelError); }

  // Members are built in declaration order. The engine context and card scope come first, and log
  // comes before adapters and choice, which get its address in the constructor.
  EngineContextScope context;
  TestCardScope cardScope;
  CRecordingEngineLog log;
  CD3D9Adapters adapters;
  CDeviceChoice choice;
  std::vector<ConfigureGFX> presets;
  ZeKorbConfig config = {};
  ApplicationDescriptor descriptor = {};
  DeviceSettings settings = {};
};

// What Init settles on for each card family with every scheme allowed and one preset each.
TEST_F(DeviceChoiceTest, EachCardGetsItsSchemeAndFormats) {
  struct Case {
    const char* name;
    TestCard card;
    DWORD scheme;
  } cases[] = {
      {"shader model 1.1", ShaderModel11Card(), ZK_SCHEME_GEFORCE3},
      {"shader model 1.4", ShaderModel14Card(), ZK_SCHEME_RADEON8500},
      {"shader model 2.0", ShaderModel2Card(), ZK_SCHEME_RADEON9700},
      // GeForceFX comes first at Init, whatever the enumeration preferred.
      {"shader model 2.0a", ShaderModel2aCard(), ZK_SCHEME_GEFORCEFX},
      // The two newest schemes are never chosen at Init.
      {"shader model 3.0", ShaderModel3Card(), ZK_SCHEME_GEFORCEFX},
      {"no DXT", NoDxtCard(), ZK_SCHEME_RADEON9700},
  };
  // Each round replaces the presets with one for the expected scheme, whose surface codes are 6
  // and 3. ChooseForInit then enumerates again and points the config at the new presets.
  for (Case& c : cases) {
    presets = {Preset(c.scheme, 6, 3)};
    EXPECT_EQ(ChooseForInit(c.card), c.scheme) << c.name;
    EXPECT_EQ(settings.dwSelectedScheme, c.scheme) << c.name;
    EXPECT_EQ(adapters.GetAdapterEnumeration(0)->GetSelectedScheme(), c.scheme) << c.name;
    EXPECT_EQ(settings.BackBufferFormat, D3DFMT_A8R8G8B8) << c.name;
    EXPECT_EQ(settings.DepthStencilFormat, D3DFMT_D24S8) << c.name;
    // Half floats in every kind of texture and V8U8 as texture and target: shader model 2 up.
    const bool floats = c.scheme >= ZK_SCHEME_RADEON9700;
    EXPECT_EQ(settings.TextureFormat, floats ? D3DFMT_A16B16G16R16F : D3DFMT_X8R8G8B8) << c.name;
    EXPECT_EQ(settings.SecondaryTextureFormat, D3DFMT_V8U8) << c.name;
    EXPECT_EQ(Errors(), floats ? "" : "WARNING!!! - Device Doesnt Support A16B16G16R16F, 32bpp integer color "
                                      "format will be used!!!\n")
        << c.name;
  }
}

TEST_F(DeviceChoiceTest, InitListsTheApplicationsSchemesAndTheOneSelected) {
  // GeForce6800 is in the mask yet is neither listed nor among the compatible schemes, since Init
  // never takes the two newest schemes.
  config.dwSchemeMask = ZK_SCHEME_GEFORCE2 | ZK_SCHEME_RADEON8500 | ZK_SCHEME_GEFORCEFX | ZK_SCHEME_GEFORCE6800;
  EXPECT_EQ(ChooseForInit(ShaderModel3Card()), ZK_SCHEME_GEFORCEFX);
  EXPECT_EQ(Info(),
            "- App Can Work With The Following Schemes:\n  - Radeon8500\n  - GeForceFX\n  - GeForce2\n"
            "- Selected Scheme Is:\n  - GeForceFX\n");
  EXPECT_EQ(log.entries.front().source, "ZKDXInterface");
  EXPECT_EQ(adapters.GetAdapterEnumeration(0)->GetCompatibleSchemes(),
            ZK_SCHEME_GEFORCE2 | ZK_SCHEME_RADEON8500 | ZK_SCHEME_GEFORCEFX);
}

TEST_F(DeviceChoiceTest, ATechniqueMaskNarrowsTheChoice) {
  // Left to itself, a shader model 3.0 card gets GeForceFX at Init. With only Radeon8500 and
  // GeForce3 allowed by technique, it gets Radeon8500.
  config.dwTechniqueMask = ZK_SCHEME_RADEON8500 | ZK_SCHEME_GEFORCE3;
  EXPECT_EQ(ChooseForInit(ShaderModel3Card()), ZK_SCHEME_RADEON8500);
}

TEST_F(DeviceChoiceTest, AChangeOfConfigurationMayChooseTheNewestSchemes) {
  struct Case {
    const char* name;
    TestCard card;
    DWORD schemeMask;
    DWORD techniqueMask;
    DWORD chosen;
  } cases[] = {
      {"all allowed", ShaderModel3Card(), kAllSchemes, 0, ZK_SCHEME_GEFORCE6800},
      // By technique, GeForce6800 rides on the GeForceFX bit of the scheme mask.
      {"by technique", ShaderModel3Card(), ZK_SCHEME_GEFORCEFX, ZK_SCHEME_GEFORCE6800, ZK_SCHEME_GEFORCE6800},
      {"X800 by technique", ShaderModel3Card(), ZK_SCHEME_RADEON9700, ZK_SCHEME_RADEONX800, ZK_SCHEME_RADEONX800},
      {"shader model 2.0", ShaderModel2Card(), kAllSchemes, 0, ZK_SCHEME_RADEON9700},
  };
  // Each case first settles at Init with every scheme allowed, then changes the masks and asks
  // again. The masks are restored afterwards for the next case. Because the log is cleared before
  // each change, Info at the end holds only the last case's lines, those of the shader model 2.0
  // card.
  for (Case& c : cases) {
    CD3D9Enumeration& e = Enumerate(c.card);
    UsePresets();
    choice.ChooseForInit(config, descriptor, e, settings, nullptr);
    config.dwSchemeMask = c.schemeMask;
    config.dwTechniqueMask = c.techniqueMask;
    log.entries.clear();
    EXPECT_EQ(choice.ChooseForChange(config, descriptor, e, settings, nullptr), c.chosen) << c.name;
    EXPECT_EQ(settings.dwSelectedScheme, c.chosen) << c.name;
    config.dwSchemeMask = kAllSchemes;
    config.dwTechniqueMask = 0;
  }
  EXPECT_EQ(Info(),
            "- App Can Work With The Following Schemes:\n  - Radeon9700\n  - Radeon8500\n  - GeForce3\n"
            "  - GeForce2\n- Selected Scheme Is:\n  - Radeon9700\n");
}

TEST_F(DeviceChoiceTest, ThePresetFillsTheDeviceSettings) {
  // There are two presets for the same scheme. The first one's codes (1, 2, back buffer 0) are the
  // ones that reach the settings, and the descriptors point into the first preset.
  presets = {Preset(ZK_SCHEME_RADEON9700, 1, 2, 0), Preset(ZK_SCHEME_RADEON9700, 0, 0)};
  config.dwUseDeviceValues = 1;
  config.dwDeviceValueA = 9;
  ChooseForInit(ShaderModel2Card());
  EXPECT_EQ(settings.hWnd, reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(settings.BackBufferFormat, D3DFMT_R5G6B5);
  EXPECT_EQ(settings.DepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(settings.TextureFormat, D3DFMT_R5G6B5);
  EXPECT_EQ(settings.SecondaryTextureFormat, D3DFMT_DXT1);
  // The choice writes these kinds into the chosen preset's five surfaces, and each of the first
  // five descriptor lists holds exactly that surface.
  const DWORD kinds[] = {0x10000, 0x10004, 0x10001, 0x10005, 0x10002};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(presets[0].Surfaces[i].dwKind, kinds[i]);
    ASSERT_EQ(settings.Descriptors[i].dwCount, 1u);
    EXPECT_EQ(settings.Descriptors[i].pDescriptors[0], &presets[0].Surfaces[i]);
  }
  // No descriptor of the preset serves the last two kinds.
  EXPECT_EQ(settings.Descriptors[5].dwCount, 0u);
  EXPECT_EQ(settings.Descriptors[6].dwCount, 0u);
  EXPECT_EQ(settings.wTextureFilter, 2);
  EXPECT_EQ(settings.dwMipmapping, 7u);
  EXPECT_EQ(settings.dwMultithreaded, 5u);
  EXPECT_EQ(settings.dwVSync, 1u);
  EXPECT_EQ(settings.dwShowCommand, 10u);
  EXPECT_EQ(settings.dwWindowed, 1u);
  EXPECT_EQ(context->wPresetValue, 3);
  EXPECT_EQ(context->dwPriorityClass, 32u);
  // The adapter never confirms the device values, so they stay 0 even when asked for.
  EXPECT_EQ(settings.dwIndexBufferResourceManagement, 0u);
  EXPECT_EQ(settings.dwVertexBufferResourceManagement, 0u);
}

TEST_F(DeviceChoiceTest, UnsupportedSurfaceFormatsFallBackWithAWarning) {
  struct Case {
    WORD code;
    D3DFORMAT removed;
    D3DFORMAT expected;
    const char* warning;
  } cases[] = {
      {3, D3DFMT_V8U8, D3DFMT_X8R8G8B8,
       "WARNING!!! - Device Doesnt Support V8U8, 32bpp integer color format will be used!!!\n"},
      {4, D3DFMT_G16R16, D3DFMT_X8R8G8B8,
       "WARNING!!! - Device Doesnt Support G16R16, 32bpp integer color format will be used!!!\n"},
      {5, D3DFMT_A16B16G16R16, D3DFMT_X8R8G8B8,
       "WARNING!!! - Device Doesnt Support A16B16G16R16, 32bpp integer color format will be used!!!\n"},
      {6, D3DFMT_A16B16G16R16F, D3DFMT_X8R8G8B8,
       "WARNING!!! - Device Doesnt Support A16B16G16R16F, 32bpp integer color format will be used!!!\n"},
      {4, D3DFMT_UNKNOWN, D3DFMT_G16R16, ""},
      {9, D3DFMT_UNKNOWN, D3DFMT_X8R8G8B8, ""},
  };
  // Each case removes one format from the card's render-target list only, then asks for it through
  // the preset's second surface code. With nothing removed, code 4 gives G16R16 and code 9 gives
  // X8R8G8B8, both without a warning.
  for (const Case& c : cases) {
    TestCard card = ShaderModel2Card();
    // Gone as a render target only: the second surface needs both uses.
    TestCard::Remove(card.renderTargetFormats, c.removed);
    presets = {Preset(ZK_SCHEME_RADEON9700, 0, c.code)};
    ChooseForInit(card);
    EXPECT_EQ(settings.SecondaryTextureFormat, c.expected) << c.code;
    EXPECT_EQ(Errors(), c.warning) << c.code;
  }
}

// Whatever formats a preset's surface codes ask for (the high-dynamic-range 5 and 6 included,
// and a code the engine does not know), every kind of file texture is made and loaded.
TEST_F(DeviceChoiceTest, EveryKindOfTextureLoadsUnderEveryPresetCode) {
  struct Kind {
    const char* name;
    std::function<CTextureInterface*(CTextureBank&)> create;
    bool alpha;  // the texture holds the alpha of a second file or a material's value
  };
  MaterialTexture1 material{"colour.png", nullptr, nullptr, "grey.png", 0, 40, 50, 0};
  const Kind kinds[] = {
      {"decal", [](CTextureBank& b) { return b.CreateTexture("colour.png", 0); }, false},
      {"normal map", [](CTextureBank& b) { return b.CreateTexture("normal.png", 1); }, false},
      {"decal with alpha", [](CTextureBank& b) { return b.CreateTexture("colour.png", "grey.png", 0); }, true},
      {"normal map with height",
       [](CTextureBank& b) { return b.CreateTexture("normal.png", "grey.png", 1); }, true},
      {"decal in its file's format",
       [](CTextureBank& b) { return b.CreateTextureKeepFormat("photo.png", 0, 1); }, false},
      {"alpha alone", [](CTextureBank& b) { return b.CreateTexture(nullptr, "grey.png", 0); }, true},
      {"material", [&](CTextureBank& b) { return b.CreateTexture(&material); }, true},
  };
  // Codes 0 to 7 go into both surface codes. A texture bench for a shader model 3.0 card then
  // copies the two formats the choice settled on, and each kind of texture is made from 8x8 PNG
  // files.
  for (WORD code = 0; code <= 7; ++code) {
    presets = {Preset(ZK_SCHEME_GEFORCEFX, code, code)};
    ASSERT_EQ(ChooseForInit(ShaderModel3Card()), ZK_SCHEME_GEFORCEFX);
    TextureTestBench t([&](DeviceSettings& s) {
      s.TextureFormat = settings.TextureFormat;
      s.SecondaryTextureFormat = settings.SecondaryTextureFormat;
    }, ShaderModel3Card());
    t.folder.Write("colour.png", EncodePng(RgbaImage::Solid(8, 8, 200, 100, 50, 255)));
    t.folder.Write("normal.png", EncodePng(RgbaImage::Solid(8, 8, 128, 128, 255, 255)));
    t.folder.Write("grey.png", EncodePng(RgbaImage::Solid(8, 8, 90, 90, 90, 255)));
    t.folder.Write("photo.png", EncodePng(RgbaImage::Pattern(8, 8)));
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(testing::Message() << "code " << code << " (" << GetD3DFormatName(settings.TextureFormat)
                                      << ", " << GetD3DFormatName(settings.SecondaryTextureFormat)
                                      << "), " << kind.name);
      ProcessExitCatcher exits;
      CTextureInterface* texture = nullptr;
      // If making or loading the texture ends the program, the test fails and shows the last box's
      // text.
      try {
        texture = kind.create(*t.bank);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(t.bank->LoadAllTextures(), 1u);
      } catch (const ProcessExited&) {
        const std::vector<ZkTestMessageBox> boxes = exits.Boxes();
        FAIL() << "the program ended: " << (boxes.empty() ? "" : boxes.back().text);
      }
      EXPECT_EQ(texture->IsLoaded(), 1u);
      ASSERT_NE(texture->GetD3DTexture(), nullptr);
      D3DSURFACE_DESC level = {};
      ASSERT_EQ(texture->GetD3DTexture()->GetLevelDesc(0, &level), D3D_OK);
      EXPECT_EQ(level.Width, 8u);
      // A texture that holds alpha must not get one of the three formats listed here, whatever the
      // preset code asked for.
      if (kind.alpha) {
        for (D3DFORMAT opaque : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_DXT1})
          EXPECT_NE(level.Format, opaque) << GetD3DFormatName(level.Format);
      }
    }
  }
}

TEST_F(DeviceChoiceTest, AStandardModeTheAdapterLacksStepsDown) {
  struct Case {
    WORD width, height;
    WORD settledWidth, settledHeight;
  } cases[] = {
      {1600, 1200, 1024, 768}, {1280, 960, 1024, 768}, {800, 600, 800, 600}, {1366, 768, 1366, 768},
  };
  // The card offers only 640x480, 800x600 and 1024x768. The larger standard sizes step down to
  // 1024x768 in both the config and the settings, while 800x600 and the 1366x768 request are kept
  // as asked.
  for (const Case& c : cases) {
    TestCard card = ShaderModel2Card();
    card.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
    config.wWidth = c.width;
    config.wHeight = c.height;
    ChooseForInit(card);
    EXPECT_EQ(config.wWidth, c.settledWidth) << c.width;
    EXPECT_EQ(config.wHeight, c.settledHeight) << c.width;
    EXPECT_EQ(settings.wWidth, c.settledWidth) << c.width;
    EXPECT_EQ(settings.wHeight, c.settledHeight) << c.width;
  }
}

TEST_F(DeviceChoiceTest, TheConfigurationCanAskForSoftwareOrReferenceDevices) {
  config.dwNoHardwareVertexProcessing = 1;
  config.dwReferenceRasterizer = 1;
  ChooseForInit(ShaderModel2Card());
  EXPECT_EQ(adapters.GetAdapterEnumeration(0)->IsHardwareVertexProcessing(), 0u);
  EXPECT_EQ(adapters.GetAdapterEnumeration(0)->UsesReferenceRasterizer(), 1u);
}

// Each choice that cannot be made ends the process with its box.
TEST_F(DeviceChoiceTest, ChoicesThatCannotBeMadeAreFatal) {
  struct Case {
    const char* name;
    void (*prepare)(DeviceChoiceTest&);
    const char* title;
    const char* text;
  } cases[] = {
      {"no preset for the scheme", [](DeviceChoiceTest& t) { t.presets = {Preset(ZK_SCHEME_GEFORCE3)}; },
       "Error While Initializing", "Can't Find Correct Preset"},
      {"no presets", [](DeviceChoiceTest& t) { t.presets.clear(); }, "Error While Initializing",
       "Can't Find Correct Preset"},
      {"no scheme allowed", [](DeviceChoiceTest& t) { t.config.dwSchemeMask = ZK_SCHEME_RADEONX800; },
       "Error While Initializing Engine", "Can't Set Adequate Technique"},
      {"no standard mode", [](DeviceChoiceTest& t) {
         t.config.wWidth = 800;
         t.config.wHeight = 600;
       },
       "Error While Looking For Video Modes", "Can't Find Suitable Video Mode"},
  };
  // Each round restores the default presets, masks and mode before prepare changes one of them.
  // The card offers only 1280x720, so the 800x600 request finds no mode.
  for (const Case& c : cases) {
    presets.clear();
    for (DWORD scheme = 0x2; scheme <= 0x100; scheme <<= 1) presets.push_back(Preset(scheme));
    config.dwSchemeMask = kAllSchemes;
    config.wWidth = 1024;
    config.wHeight = 768;
    // prepare runs before UsePresets, so a replaced or emptied preset list is the one the config
    // sees.
    c.prepare(*this);
    TestCard card = ShaderModel2Card();
    card.modes = {{1280, 720, 60, D3DFMT_X8R8G8B8}};
    CD3D9Enumeration& e = Enumerate(card);
    UsePresets();
    ProcessExitCatcher catcher;
    try {
      choice.ChooseForInit(config, descriptor, e, settings, nullptr);
      ADD_FAILURE() << c.name << " returned";
    } catch (const ProcessExited& exited) {
      EXPECT_EQ(exited.code, 1u) << c.name;
    }
    ASSERT_EQ(catcher.Boxes().size(), 1u) << c.name;
    EXPECT_EQ(catcher.Boxes()[0].caption, c.title) << c.name;
    EXPECT_EQ(catcher.Boxes()[0].text, c.text) << c.name;
  }
}

TEST_F(DeviceChoiceTest, AFailedEnumerationNamesTheMostDemandingSchemeAsked) {
  RenderingScheme records[2] = {};
  // Both records are given the size 360, the same size the application record in the next test
  // carries.
  for (RenderingScheme& record : records) record.dwSize = 360;
  records[0].dwScheme = ZK_SCHEME_GEFORCE3;
  records[1].dwScheme = ZK_SCHEME_RADEON9700;
  struct Case {
    DWORD count;
    const char* start;
  } cases[] = {
      {0, "Can't Enumerate D3D Devices.\nMake sure your device supports at least GeForce compatible features:\n"
          "- Two simulatenous textures\n"},
      {1, "Can't Enumerate D3D Devices.\nMake sure your device supports at least GeForce3 compatible"},
      {2, "Can't Enumerate D3D Devices.\nMake sure your device supports at least Radeon9700 compatible"},
  };
  // With no application record the message names the built-in minimum. With one record it names
  // GeForce3, and with two it names Radeon9700, the more demanding of the pair. rfind(start, 0) ==
  // 0 checks that the box text begins with the expected start.
  for (const Case& c : cases) {
    descriptor.pRenderingSchemes = records;
    descriptor.dwNumberOfRenderingSchemes = c.count;
    // The small-textures card fails the MaxTextureWidth check, so enumeration ends the process
    // each round.
    SmallTexturesCard().Apply();
    ProcessExitCatcher catcher;
    EXPECT_THROW(choice.EnumerateDevices(adapters, descriptor), ProcessExited);
    ASSERT_EQ(catcher.Boxes().size(), 1u);
    EXPECT_EQ(catcher.Boxes()[0].caption, "Error!");
    EXPECT_EQ(catcher.Boxes()[0].text.rfind(c.start, 0), 0u) << catcher.Boxes()[0].text;
  }
  EXPECT_NE(Info().find("      - Checking MaxTextureWidth...FAILED\n"), std::string::npos);
}

// An application record that asks for little makes even a shader model 1.1 card a Radeon9700.
TEST_F(DeviceChoiceTest, ApplicationRecordsReplaceBuiltInOnesInTheEnumeration) {
  RenderingScheme easy = {};
  snprintf(easy.szName, sizeof easy.szName, "Easy9700");
  easy.dwSize = 360;
  easy.dwScheme = ZK_SCHEME_RADEON9700;
  descriptor.pRenderingSchemes = &easy;
  descriptor.dwNumberOfRenderingSchemes = 1;
  TestCard card = ShaderModel11Card();
  // The card's stencil caps are raised so that a shader model 1.1 card meets the easy record.
  card.caps.StencilCaps = 0xFF;
  card.Apply();
  choice.EnumerateDevices(adapters, descriptor);
  // The application record comes first among seven schemes, and no built-in Radeon9700 line
  // appears in the log.
  EXPECT_EQ(adapters.GetNumberOfSchemes(), 7u);
  EXPECT_STREQ(adapters.GetScheme(0)->szName, "Easy9700");
  EXPECT_NE(Info().find("      - Device Is Compatible With Easy9700 Scheme\n"), std::string::npos);
  EXPECT_EQ(Info().find("Radeon9700 Scheme"), std::string::npos);
  EXPECT_EQ(adapters.GetAdapterEnumeration(0)->GetSelectedScheme(), ZK_SCHEME_RADEON9700);
}

// Three presets, of which the last two are for Radeon9700 and only the third names a library. Load
// asks for Radeon9700, and TearDown unloads whatever the load left in loaded.
class RenderingProfileTest : public DeviceChoiceTest {
 protected:
  UINT Load(const char* library) {
    presets = {Preset(ZK_SCHEME_GEFORCE3), Preset(ZK_SCHEME_RADEON9700), Preset(ZK_SCHEME_RADEON9700)};
    presets[2].szRenderingProfileLibrary = library;
    UsePresets();
    return choice.LoadRenderingProfile(config, ZK_SCHEME_RADEON9700, &renderer, loaded);
  }
  void TearDown() override { CDeviceChoice::UnloadRenderingProfile(loaded); }

  RecordingRenderer renderer;
  RenderingProfileLibrary loaded;
};

TEST_F(RenderingProfileTest, TheNamedLibraryGivesItsProfile) {
  EXPECT_EQ(Load("ZkTestGoodRenderingProfile.dll"), 1u);
  ASSERT_NE(loaded.hLibrary, nullptr);
  ASSERT_NE(loaded.pProfile, nullptr);
  using Arguments = void (*)(CD3D9RendererInterface**, CEngineLog**, CRenderingProfileInterface**);
  // The test library exports this function to report what its entry point was given, so the
  // renderer, the log and the profile can each be compared.
  auto arguments = reinterpret_cast<Arguments>(GetProcAddress(loaded.hLibrary, "TestRenderingProfileArguments"));
  ASSERT_NE(arguments, nullptr);
  CD3D9RendererInterface* givenRenderer = nullptr;
  CEngineLog* givenLog = nullptr;
  CRenderingProfileInterface* profile = nullptr;
  arguments(&givenRenderer, &givenLog, &profile);
  EXPECT_EQ(givenRenderer, &renderer);
  EXPECT_EQ(givenLog, &log);
  EXPECT_EQ(profile, loaded.pProfile);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(RenderingProfileTest, ABrokenOrMissingLibraryIsLoggedAndSkipped) {
  struct Case {
    const char* library;
    std::string logged;
  } cases[] = {
      {"ZkTestMissingRenderingProfile.dll",
       "ERROR!!! - Can't Load Rendering Profile DLL: ZkTestMissingRenderingProfile.dll\n"},
      {"ZkTestNoEntryRenderingProfile.dll",
       "ERROR!!! - Can't Load Rendering Profile's Main Function In DLL: ZkTestNoEntryRenderingProfile.dll ("},
      {"ZkTestNullRenderingProfile.dll",
       "ERROR!!! - Can't Load Rendering Profile's Interface From DLL: ZkTestNullRenderingProfile.dll\n"},
  };
  // Every failing library must return 0, leave both handles null and log its own message. The
  // second message is checked only up to the "(" that follows the library's name.
  for (const Case& c : cases) {
    log.entries.clear();
    EXPECT_EQ(Load(c.library), 0u) << c.library;
    EXPECT_EQ(loaded.hLibrary, nullptr);
    EXPECT_EQ(loaded.pProfile, nullptr);
    EXPECT_EQ(Errors().rfind(c.logged, 0), 0u) << Errors();
  }
}

TEST_F(RenderingProfileTest, WithoutANamedLibraryNothingIsLoaded) {
  // With no library named in the preset, the load returns 0 and writes nothing to the log.
  EXPECT_EQ(Load(nullptr), 0u);
  EXPECT_EQ(loaded.pProfile, nullptr);
  EXPECT_TRUE(log.entries.empty());
}

}  // namespace
