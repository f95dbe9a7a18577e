// Objects that scripts still name after the game or the engine let them go, played in the game:
// a level the game core's script keeps in a global after the level was unloaded, a drawn node
// and the node whose message handler runs taken out of the tree by that handler, and a key a
// console line takes out of its channel and puts back. Each run plays on and ends in order.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>

#include "DemoColours.h"
#include "DemoKeys.h"
#include "GameSession.h"

namespace {

using namespace std::chrono_literals;
using Log = GameSession::Log;
using namespace demo_colours;
using namespace demo_keys;

constexpr auto kStartUp = 90s;
constexpr auto kStep = 30s;

// Small, so that software rendering keeps up; the menu scales with it.
void StartSmall(GameSession& session) {
  session.SetWindowSize(400, 300);
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n", kStartUp));
}

void PlayFirstLevel(GameSession& session) {
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n", kStep));
}

// Escape in the level goes back to the menu, Escape in the menu ends the game with 0.
void LeaveInOrder(GameSession& session) {
  session.Command(Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n", kStep));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n", kStep));
  session.Command(Press(kEscape));
  EXPECT_EQ(session.End(kStep), 0) << session.Game().Output();
}

TEST(ScriptHeldObjects, ALevelTheCoreScriptKeepsIsNamedAfterItsUnloadAndTheGamePlaysOn) {
  GameSession session(300s);
  // Every frame the core's module keeps the level while there is one; once the level has left
  // the tree, it logs the kept level's name and lets it go.
  ASSERT_TRUE(session.Edit("game/scripts/GameCore.as", "bool g_bFirstFrameSeen = false;\n",
                           "bool g_bFirstFrameSeen = false;\ngeCBaseNode@ g_pKeptLevel;\n"));
  ASSERT_TRUE(session.Edit("game/scripts/GameCore.as", "    JumpOnTheJumpKey();\n",
                           "    KeepTheLevel();\n    JumpOnTheJumpKey();\n"));
  ASSERT_TRUE(session.Edit("game/scripts/GameCore.as", "// The jump key pressed in a level", R"(
void KeepTheLevel()
{
    geCBaseNode@ pLevel = GameCore.GetRootNode().GetNodeByName("CPeltoLevel");
    if (pLevel !is null)
    {
        @g_pKeptLevel = pLevel;
        return;
    }
    if (g_pKeptLevel is null)
        return;
    Log("DEMO: kept level " + g_pKeptLevel.GetNameAsBSTR() + " with " +
        bstrFormat(g_pKeptLevel.GetNodesCount()) + " nodes\n");
    @g_pKeptLevel = null;
}

// The jump key pressed in a level)"));
  ASSERT_NO_FATAL_FAILURE(StartSmall(session));
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session));

  session.Command(Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n", kStep));
  std::string kept;
  ASSERT_TRUE(session.AwaitLine(Log::Script, "DEMO: kept level ", kStep, &kept));
  EXPECT_EQ(kept.rfind("CPeltoLevel with ", 0), 0u) << kept;
  EXPECT_NE(kept, "CPeltoLevel with 0 nodes");
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n", kStep));

  // The level comes again, and goes again.
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session));
  ASSERT_NO_FATAL_FAILURE(LeaveInOrder(session));
}

TEST(ScriptHeldObjects, NodesAMessageHandlerTakesOutAreNotDrawnAndTheGamePlaysOn) {
  GameSession session(300s);
  // Enter in the level also sends the socket message 99; the socket's handler takes the crate
  // and then the socket itself, whose script is running, out of the tree.
  ASSERT_TRUE(session.Edit(
      "game/scripts/GameCore.as",
      "    GameCore.SendMessage(\"Jump\", pPlayer.GetID(), pPlayer.GetID(), 8, 0);\n",
      "    GameCore.SendMessage(\"Jump\", pPlayer.GetID(), pPlayer.GetID(), 8, 0);\n"
      "    geCBaseNode@ pSocket = GameCore.GetRootNode().GetNodeByName(\"Socket\");\n"
      "    if (pSocket !is null)\n"
      "        GameCore.SendMessage(\"Remove\", pSocket.GetID(), pSocket.GetID(), 99, 0);\n"));
  ASSERT_TRUE(session.Edit("game/scripts/socket.as", "// Run once when the node is configured", R"(
void geCBaseNode_ProcessMessage(geMessage &in a_Message)
{
    if (a_Message.MessageID != 99)
        return;
    geCBaseNode@ pRoot = GameCore.GetRootNode();
    RemoveProfileItem(pRoot.GetNodeByName("Crate"));
    RemoveProfileItem(pRoot.GetNodeByName("Socket"));
    Log("DEMO: removed by a message, crate " +
        bstrFormat(pRoot.GetNodeByName("Crate") is null ? 0 : 1) + ", socket " +
        bstrFormat(pRoot.GetNodeByName("Socket") is null ? 0 : 1) + "\n");
}

// Run once when the node is configured)"));
  ASSERT_NO_FATAL_FAILURE(StartSmall(session));
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session));
  const Screenshot before = session.Shoot("01-with-crate.png", kStep);
  ASSERT_TRUE(before.Loaded()) << before.Path();
  ASSERT_GT(before.Share(kCrate), 0.005) << before.Path();

  session.Command(Press(kEnter));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: removed by a message, crate 0, socket 0\n", kStep));
  const Screenshot after = session.Shoot("02-removed.png", kStep);
  ASSERT_TRUE(after.Loaded()) << after.Path();
  EXPECT_EQ(after.Find(kCrate).pixels, 0) << after.Path();
  EXPECT_GT(after.Share(kFloor), 0.005) << after.Path();

  // The player walks on where the crate stood.
  session.Command(Press(kW));
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: step started ", kStep));
  ASSERT_NO_FATAL_FAILURE(LeaveInOrder(session));
}

TEST(ScriptHeldObjects, AConsoleLineTakesAKeyOutOfItsChannelAndPutsItBack) {
  GameSession session(300s);
  std::ofstream(session.Game().Bin("runtime/override.zk"), std::ios::binary)
      << "lock_console = 0\r\n";
  ASSERT_NO_FATAL_FAILURE(StartSmall(session));
  // The back-quote key opens the console; Enter runs the typed line.
  session.Command(
      "tap 0x29\nframes 2\n"
      "text CChannelEnvelopeInterface@ c = GetZeKorbD3DInterface().CreateChannelEnvelope(); "
      "CKeyInterface@ k = c.CreateKey(); c.AddKey(k); c.RemoveKey(k); k.SetKeyValue(2); "
      "if (c.AddKey(k) == 1 && c.GetNumberOfKeys() == 1) MessageBox(\"key back\");\n"
      "tap 0x1c\n");
  EXPECT_TRUE(session.Await(Log::Output, "Script Message: key back", kStep));
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(60s), 0) << session.Game().Output();
}

}  // namespace
