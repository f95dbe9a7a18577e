// The key-binding file where it cannot be read or written, or holds no bindings.
#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "LogFolder.h"
#include "cpelto/KeyBindingsFile.h"

namespace {

class KeyBindingsFileTest : public LogFolder {
 protected:
  static void ExpectDefaults(const KeyBindings& bindings) {
    const KeyBindings defaults = DefaultKeyBindings();
    for (const KeyBindingEntry& entry : kKeyBindingEntries)
      EXPECT_EQ(bindings.*entry.pField, defaults.*entry.pField) << entry.szName;
  }
};

// The defaults a first start cannot write are said to be unsaved, with the reason.
TEST_F(KeyBindingsFileTest, WithoutItsFolderNothingIsWrittenTheTableStaysAndTheLogSaysWhy) {
  KeyBindings bindings = DefaultKeyBindings();
  KeyBindingsFile::Load(bindings);
  const std::string cannotWrite = "WARNING: can't write key bindings "
                                  "'game\\config\\keybindings.xml' (" +
                                  (m_folder / "game/config/keybindings.xml") +
                                  ": No such file or directory)\n";
  EXPECT_EQ(Read("GameEngine.log"),
            "NOT EXIST, can't load file 'game\\config\\keybindings.xml', generating defaults\n" +
                cannotWrite);
  EXPECT_FALSE(Exists("game/config/keybindings.xml"));
  ExpectDefaults(bindings);
  KeyBindingsFile::Save(bindings);
  EXPECT_FALSE(Exists("game/config/keybindings.xml"));
}

// A file that is there but cannot be read is neither called missing nor written over with the
// defaults (a folder in its place stands for a file this user may not read).
TEST_F(KeyBindingsFileTest, AFileThatCannotBeReadIsSaidAndLeftAsItIs) {
  m_folder.Write("game/config/keybindings.xml/inside", "the player's");
  KeyBindings bindings = DefaultKeyBindings();
  KeyBindingsFile::Load(bindings);
  ExpectDefaults(bindings);
  EXPECT_EQ(Read("GameEngine.log"),
            "WARNING: can't read key bindings 'game\\config\\keybindings.xml' (" +
                (m_folder / "game/config/keybindings.xml") +
                ": Is a directory), so every key keeps its binding and the file is left as it "
                "is\n");
  EXPECT_EQ(Read("game/config/keybindings.xml/inside"), "the player's");
}

TEST_F(KeyBindingsFileTest, AFileWithoutTheElementChangesNothingAndSaysSo) {
  m_folder.Write("game/config/keybindings.xml", R"(<Other jump="1"/>)");
  KeyBindings bindings = DefaultKeyBindings();
  KeyBindingsFile::Load(bindings);
  ExpectDefaults(bindings);
  EXPECT_EQ(Read("game/config/keybindings.xml"), R"(<Other jump="1"/>)");
  EXPECT_EQ(Read("GameEngine.log"),
            "WARNING: game\\config\\keybindings.xml, line 1: no <KeyBindings> "
            "element, so every key keeps its binding\n");
}

// A binding that is no key code, or that no binding is named, would leave a key bound to nothing
// or as it was without a word: each is said with the file's line, and the key keeps its binding.
TEST_F(KeyBindingsFileTest, WhatIsNoKeyCodeIsSaidAndTheKeyKeepsItsBinding) {
  m_folder.Write(
      "game/config/keybindings.xml",
      "<!-- keys -->\n"
      "<KeyBindings move_forward=\"W\" move_back=\" 30 \" rotate_left=\"512\"\n"
      "             rotate_right=\"-1\" jump=\"12x\" shoot=\"\" jmup=\"28\" look_left=\"0\"/>");
  KeyBindings bindings = DefaultKeyBindings();
  KeyBindingsFile::Load(bindings);
  const KeyBindings defaults = DefaultKeyBindings();
  EXPECT_EQ(bindings.move_back, 30u);
  EXPECT_EQ(bindings.look_left, 0u);
  for (DWORD KeyBindings::*field :
       {&KeyBindings::move_forward, &KeyBindings::rotate_left, &KeyBindings::rotate_right,
        &KeyBindings::jump, &KeyBindings::shoot})
    EXPECT_EQ(bindings.*field, defaults.*field);
  const std::string log = Read("GameEngine.log");
  const std::string where = "WARNING: game\\config\\keybindings.xml, line 2: ";
  for (const std::string& line :
       {where + "move_forward=\"W\" is no key code, so the key stays 17 (a key code is a whole "
                "number from 0 to 511: 17 is W, docs/content.md lists more)\n",
        where + "rotate_left=\"512\" is no key code, so the key stays 30 (",
        where + "rotate_right=\"-1\" is no key code, so the key stays 32 (",
        where + "jump=\"12x\" is no key code, so the key stays 28 (",
        where + "shoot=\"\" is no key code, so the key stays 57 (",
        where + "no binding is named jmup, so it is left out (the bindings: move_forward, "
                "move_back, rotate_left, rotate_right, strite_left, strite_right, show_map, "
                "camera_one, camera_two, camera_fpp, jump, shoot, back_to_menu, look_left, "
                "look_right)\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
}

// A full disk stops the save part-way: the bindings saved before are kept, and still load.
TEST_F(KeyBindingsFileTest, ASaveThatCannotBeWrittenWholeKeepsTheBindingsSavedBefore) {
  m_folder.Write("game/config/keep", "");
  DWORD KeyBindings::*field = kKeyBindingEntries[0].pField;
  KeyBindings bindings = DefaultKeyBindings();
  bindings.*field = 77;
  KeyBindingsFile::Save(bindings);
  const std::string saved = Read("game/config/keybindings.xml");
  ASSERT_NE(saved.find("\"77\""), std::string::npos) << saved;

  bindings.*field = 78;
  {
    const FileSizeLimit disk(32);
    KeyBindingsFile::Save(bindings);
  }
  EXPECT_EQ(Read("game/config/keybindings.xml"), saved);
  KeyBindings loaded = DefaultKeyBindings();
  KeyBindingsFile::Load(loaded);
  EXPECT_EQ(loaded.*field, 77u);
}

}  // namespace
