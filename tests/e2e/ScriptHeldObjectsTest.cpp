// Objects that scripts still name after the game or the engine let them go, played in the game:
// a level the game core's script keeps in a global after the level was unloaded, nodes a message
// handler takes out of the tree (its own node among them, the menu the core draws, and a merged
// wall), the walls switched off, and a key a console line takes out of its channel and puts back.
// Each run plays on and ends in order.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "DemoColours.h"
#include "DemoKeys.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using namespace demo_colours;
using namespace demo_keys;

// Small, so that software rendering keeps up; the menu scales with it.
void StartSmall(GameSession& session) {
  session.SetWindowSize(400, 300);
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
}

void PlayFirstLevel(GameSession& session) {
  session.Command(session.ClickMenu(GameSession::MenuButton::Play));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
}

// Escape in the level goes back to the menu, Escape in the menu ends the game with 0.
void LeaveInOrder(GameSession& session) {
  session.Command(Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  session.Command(Press(kEscape));
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

TEST(ScriptHeldObjects, ALevelTheCoreScriptKeepsIsNamedAfterItsUnloadAndTheGamePlaysOn) {
  GameSession session;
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

  // The level leaves the tree in the frame of Escape, when the menu shows again; the next frame
  // the module finds it gone and names the level it kept.
  session.Command(Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  std::string kept;
  ASSERT_TRUE(session.AwaitLine(Log::Script, "DEMO: kept level ", &kept));
  EXPECT_EQ(kept.rfind("CPeltoLevel with ", 0), 0u) << kept;
  EXPECT_NE(kept, "CPeltoLevel with 0 nodes");

  // The level comes again, and goes again.
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session));
  ASSERT_NO_FATAL_FAILURE(LeaveInOrder(session));
}

// A module's message handler that, on message 99, takes the named nodes out of the tree in this
// order and logs "DEMO: removed by a message," with 1 or 0 a node for whether it is still found.
std::string RemovingHandler(const std::vector<std::string>& names) {
  std::string remove, found;
  for (const std::string& name : names) {
    remove += "    RemoveProfileItem(pRoot.GetNodeByName(\"" + name + "\"));\n";
    found += " + \" \" + bstrFormat(pRoot.GetNodeByName(\"" + name + "\") is null ? 0 : 1)";
  }
  return "void geCBaseNode_ProcessMessage(geMessage &in a_Message)\n{\n"
         "    if (a_Message.MessageID != 99)\n        return;\n"
         "    geCBaseNode@ pRoot = GameCore.GetRootNode();\n" +
         remove + "    Log(\"DEMO: removed by a message,\"" + found +
         " + \"\\n\");\n}\n\n// Run once when the node is configured";
}

// The back-quote key (the console's, locked in the game) makes the core's module send message 99
// to the first of the named nodes it finds.
bool SendMessage99OnBackQuote(GameSession& session, const std::vector<std::string>& names) {
  std::string find = "        geCBaseNode@ pTarget = null;\n";
  for (const std::string& name : names)
    find += "        if (pTarget is null)\n            @pTarget = GameCore.GetRootNode()."
            "GetNodeByName(\"" + name + "\");\n";
  return session.Edit("game/scripts/GameCore.as", "    JumpOnTheJumpKey();\n",
                      "    bool bGraveBefore = false;\n"
                      "    if (GameCore.CheckForKey(0x29, bGraveBefore) && !bGraveBefore)\n    {\n" +
                          find +
                          "        if (pTarget !is null)\n            GameCore.SendMessage("
                          "\"Remove\", pTarget.GetID(), pTarget.GetID(), 99, 0);\n    }\n"
                          "    JumpOnTheJumpKey();\n");
}

TEST(ScriptHeldObjects, NodesAMessageHandlerTakesOutAreNotDrawnAndTheGamePlaysOn) {
  GameSession session;
  // The back-quote key sends message 99 to the crate in the level, else to the menu. The crate's
  // handler takes the walking entity and then the crate itself, whose script is running, out of
  // the tree; the menu's takes the menu itself, which the core draws from its render list, and
  // every item with it.
  ASSERT_TRUE(SendMessage99OnBackQuote(session, {"Crate", "MainMenu"}));
  ASSERT_TRUE(session.Edit("game/scripts/crate.as", "// Run once when the node is configured",
                           RemovingHandler({"Walker", "Crate"})));
  ASSERT_TRUE(session.Edit("game/scripts/menu.as", "// Run once when the node is configured",
                           RemovingHandler({"MainMenu"})));
  ASSERT_NO_FATAL_FAILURE(StartSmall(session));
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session));
  const Screenshot level = session.Shoot("00-level.png");
  ASSERT_TRUE(level.Loaded()) << level.Path();
  ASSERT_GT(level.Share(kCrate), 0.005) << level.Path();

  session.Command(Press(kBackQuote));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: removed by a message, 0 0\n"));
  // The player walks on where the crate stood, and the crate, whose meshes the level's scene
  // still holds, is no longer drawn.
  session.Command(Press(kW));
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: step started 1 6\n"));
  session.Command("frames 2\n");
  const Screenshot removed = session.Shoot("01-level-removed.png");
  ASSERT_TRUE(removed.Loaded()) << removed.Path();
  EXPECT_GT(removed.Share(kFloor), 0.005) << removed.Path();
  EXPECT_LT(removed.Share(kCrate), 0.0005) << removed.Path();
  session.Command(Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));

  // The level loaded again is built as its file says: the crate is there again.
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session));
  const Screenshot again = session.Shoot("02-level-again.png");
  ASSERT_TRUE(again.Loaded()) << again.Path();
  EXPECT_GT(again.Share(kCrate), 0.005) << again.Path();
  session.Command(Press(kEscape));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n"));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));

  const Screenshot menu = session.Shoot("03-menu.png");
  ASSERT_TRUE(menu.Loaded()) << menu.Path();
  ASSERT_GT(menu.Share(kMenuBackground), 0.3) << menu.Path();
  session.Command(Press(kBackQuote));
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: removed by a message, 0\n"));
  session.Command("frames 2\n");
  const Screenshot gone = session.Shoot("04-menu-removed.png");
  ASSERT_TRUE(gone.Loaded()) << gone.Path();
  EXPECT_LT(gone.Share(kMenuBackground), 0.01) << gone.Path();

  // Escape without a level ends the game.
  session.Command(Press(kEscape));
  EXPECT_TRUE(session.Await(Log::Script, "DEMO: exit\n"));
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

// The walls' share of the first level's picture before and after the crate's module, which
// answers message 99 with `handler`, has logged `logged`.
struct WallShares {
  double before = 0;
  double after = 0;
  std::string afterPath;
};
void WallSharesAroundMessage99(GameSession& session, const std::string& handler,
                               const std::string& logged, WallShares* shares) {
  ASSERT_TRUE(SendMessage99OnBackQuote(session, {"Crate"}));
  ASSERT_TRUE(session.Edit("game/scripts/crate.as", "// Run once when the node is configured",
                           handler));
  ASSERT_NO_FATAL_FAILURE(StartSmall(session));
  ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(session));
  const Screenshot level = session.Shoot("00-level.png");
  ASSERT_TRUE(level.Loaded()) << level.Path();
  ASSERT_GT(level.Share(kWall), 0.1) << level.Path();

  session.Command(Press(kBackQuote));
  ASSERT_TRUE(session.Await(Log::Script, logged));
  session.Command("frames 2\n");
  const Screenshot after = session.Shoot("01-after-the-message.png");
  ASSERT_TRUE(after.Loaded()) << after.Path();
  *shares = {level.Share(kWall), after.Share(kWall), after.Path()};
}

// The demo merges the walls of each object file into the first wall's mesh: that wall taken out by
// a script leaves every wall drawn, itself among them, as all the walls merged with it.
TEST(ScriptHeldObjects, TheFirstWallTakenOutOfAMergedLevelLeavesTheWallsDrawn) {
  GameSession session;
  WallShares shares;
  ASSERT_NO_FATAL_FAILURE(WallSharesAroundMessage99(session, RemovingHandler({"box_0_0"}),
                                                    "DEMO: removed by a message, 0\n", &shares));
  EXPECT_GT(shares.after, 0.9 * shares.before) << shares.afterPath;
  ASSERT_NO_FATAL_FAILURE(LeaveInOrder(session));
}

// Every wall switched off through the walls node, as Disable(0) on a node does, hides the walls,
// merged or not.
TEST(ScriptHeldObjects, TheWallsOfAMergedLevelSwitchedOffAreHidden) {
  GameSession session;
  WallShares shares;
  ASSERT_NO_FATAL_FAILURE(WallSharesAroundMessage99(
      session,
      "void geCBaseNode_ProcessMessage(geMessage &in a_Message)\n{\n"
      "    if (a_Message.MessageID != 99)\n        return;\n"
      "    GameCore.GetRootNode().GetNodeByName(\"AllWallsNode\").Disable(0);\n"
      "    Log(\"DEMO: walls switched off\\n\");\n}\n\n"
      "// Run once when the node is configured",
      "DEMO: walls switched off\n", &shares));
  EXPECT_LT(shares.after, 0.01) << shares.afterPath;
  ASSERT_NO_FATAL_FAILURE(LeaveInOrder(session));
}

TEST(ScriptHeldObjects, AConsoleLineTakesAKeyOutOfItsChannelAndPutsItBack) {
  GameSession session;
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
  EXPECT_TRUE(session.Await(Log::Output, "Script Message: key back"));
  session.Game().Signal(SIGTERM);
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
