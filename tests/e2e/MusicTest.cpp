// The music as the sound server's log tells it: the menu's music loads to loop, with the volume
// control its volume needs; a level's music goes with the level, so that after two visits to the
// first level the menu's music is the only music the server still holds.
#include <gtest/gtest.h>

#include <string>

#include "DemoKeys.h"
#include "GameSession.h"

namespace {

using Log = GameSession::Log;
using namespace demo_keys;

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The Ogg streams the server holds: loaded and not yet released (the demo's Ogg files all load).
size_t OggStreamsHeld(const std::string& soundLog) {
  size_t loaded = 0;
  for (size_t at = soundLog.find("- Loading Stream: "); at != std::string::npos;
       at = soundLog.find("- Loading Stream: ", at + 1))
    if (soundLog.compare(soundLog.find(" With Flags", at) - 4, 4, ".ogg") == 0) ++loaded;
  return loaded - Count(soundLog, "- Releasing Ogg Object");
}

TEST(Music, TheMenuMusicLoopsAndALevelsMusicGoesWithTheLevel) {
  GameSession session;
  session.SetWindowSize(400, 300);
  session.Start();
  ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    session.Command(session.ClickMenu(GameSession::MenuButton::Play));
    ASSERT_TRUE(session.Await(Log::Script, "DEMO: level loaded level1\n"));
    EXPECT_EQ(OggStreamsHeld(session.Read(Log::Sound)), 2u) << session.Read(Log::Sound);
    session.Command(Press(kEscape));
    ASSERT_TRUE(session.Await(Log::Script, "DEMO: level unloaded\n"));
    ASSERT_TRUE(session.Await(Log::Script, "DEMO: menu shown\n"));
    // The level's nodes go at the end of the frame that showed the menu again, its music with
    // them.
    ASSERT_TRUE(session.Await(Log::Sound, "- Releasing Ogg Object\n"));
    EXPECT_EQ(OggStreamsHeld(session.Read(Log::Sound)), 1u) << session.Read(Log::Sound);
  }
  const std::string soundLog = session.Read(Log::Sound);
  EXPECT_EQ(Count(soundLog, "- Loading Stream: sounds\\menu_music.ogg With Flags: 36\n"), 1u)
      << soundLog;
  EXPECT_EQ(Count(soundLog, "- Loading Stream: sounds\\level_music.ogg With Flags: 36\n"), 2u)
      << soundLog;
  EXPECT_EQ(soundLog.find("Can't Set Volume"), std::string::npos) << soundLog;

  session.Command(Press(kEscape));
  EXPECT_EQ(session.End(), 0) << session.Game().Output();
}

}  // namespace
