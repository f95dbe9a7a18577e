#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/FileNames.h"

// Folders may hold dots ("mod.v2", "..") and extensions may be longer or shorter than three
// letters: only the last part of a path has an extension, and no name is changed.
TEST(FileNames, TheExtensionAndTheBaseNameComeFromTheLastPartOfThePath) {
  struct Case {
    const char* path;
    const char* extension;
    const char* base;
  };
  const Case cases[] = {
      {"model.lwo", "lwo", "model.lwo"},
      {"v1.2\\data.zkz", "zkz", "data.zkz"},
      {"..\\data.zkz", "zkz", "data.zkz"},
      {"../Objects/Box.lwo", "lwo", "Box.lwo"},
      {"./Objects/Box.lwo", "lwo", "Box.lwo"},
      {"lightwave.v2\\pyramid.lws", "lws", "pyramid.lws"},
      {"Set.V2\\PerVertex\\test.ssh", "ssh", "test.ssh"},
      {"dir.x/a.ogg", "ogg", "a.ogg"},
      {"c:\\x\\y.jpeg", "jpeg", "y.jpeg"},  // longer extensions stay whole
      {"data.zkzip", "zkzip", "data.zkzip"},
      {"a.b", "b", "a.b"},  // and shorter ones
      {"Scenes/Level1.lws.bak", "bak", "Level1.lws.bak"},
      {"s:wall.tga", "tga", "wall.tga"},
      {"name.", "", "name."},
      {"mod.v2\\readme", "", "readme"},  // no extension: the end of the text
      {"readme", "", "readme"},
      {".hidden", "", ".hidden"},  // a leading dot does not count
      {"dir.x/.ogg", "", ".ogg"},
      {"..", "", ".."},
      {"dir/", "", ""},
      {"", "", ""},
      // Users and exporters name files with blanks, brackets, pluses and accents: only the
      // folder separators end a file name.
      {"a b.lwo", "lwo", "a b.lwo"},
      {"Objects/My Box.lwo", "lwo", "My Box.lwo"},
      {"Objects/Py\xc3\xb6r\xc3\xa4.lwo", "lwo", "Py\xc3\xb6r\xc3\xa4.lwo"},
      {"My Set\\rock wall.ssh", "ssh", "rock wall.ssh"},
      {"glass (2).ssh", "ssh", "glass (2).ssh"},
      {"x(1).lws", "lws", "x(1).lws"},
      {"a+b.ssh", "ssh", "a+b.ssh"},
      {"\x80n.lws", "lws", "\x80n.lws"},
      {"a\x7f"
       "b.lws",
       "lws",
       "a\x7f"
       "b.lws"},
      {"#1, \"final\".lwo", "lwo", "#1, \"final\".lwo"},
      {"Lev-el.lwsx", "lwsx", "Lev-el.lwsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = c.path;
    EXPECT_STREQ(GetFileExtension(text.data()), c.extension);
    EXPECT_STREQ(GetBaseFileName(text.data()), c.base);
    EXPECT_EQ(text, c.path) << "the name stays as given";
    const char* path = text.c_str();
    EXPECT_GE(GetBaseFileName(path), path);
    EXPECT_EQ(GetFileExtension(path), path + text.size() - std::string(c.extension).size());
  }
  EXPECT_EQ(GetFileExtension(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(GetBaseFileName(static_cast<const char*>(nullptr)), nullptr);
}

// Every loader compares the whole extension, in any letter case.
TEST(FileNames, AnExtensionMatchesOnlyWhole) {
  struct Case {
    const char* name;
    const char* extension;
    bool has;
  };
  const Case cases[] = {
      {"hall.lws", "lws", true},       {"Crate.LWO", "lwo", true},
      {"v1.2\\data.zkz", "zkz", true}, {"hall.lwsx", "lws", false},
      {"data.zkzip", "zkz", false},    {"music.oggvorbis", "ogg", false},
      {"hall.lw", "lws", false},       {"lwsroom", "lws", false},
      {"room.zks.bak", "zks", false},  {"v1.lwo.d\\a.txt", "lwo", false},
      {".lws", "lws", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasFileExtension(c.name, c.extension), c.has) << c.name;
  EXPECT_FALSE(HasFileExtension(nullptr, "lws"));
}

TEST(FileNames, TheWholeNameIsWholeAfterTheLastSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"maps\\sky.jpeg", "sky.jpeg"}, {"a/b\\c.tga", "c.tga"}, {"s:wall.png", "wall.png"},
      {"plain.tga", "plain.tga"},     {"folder\\", ""},        {"..\\maps\\rock.tga", "rock.tga"},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(GetWholeFileName(path), base) << path;
  EXPECT_EQ(GetWholeFileName(nullptr), "");
}
