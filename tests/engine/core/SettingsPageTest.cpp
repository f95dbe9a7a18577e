// docs/settings.md against the sources: its table of the override file lists exactly the keys
// the engine reads, which are the names the override file is checked against, every key of its
// table of the game's configuration is one the game reads, and its quote of the message for an
// element of the demo's configuration left open names the lines that file has.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DocPage.h"
#include "core/SettingNames.h"

namespace {

std::set<std::string> FirstCells(const std::vector<DocPage::Row>& rows) {
  std::set<std::string> keys;
  for (const DocPage::Row& row : rows) {
    // "`width`, `height`" lists two keys in one row.
    static const std::regex key("[A-Za-z_0-9]+");
    for (auto it = std::sregex_iterator(row[0].begin(), row[0].end(), key);
         it != std::sregex_iterator(); ++it)
      keys.insert(it->str());
  }
  return keys;
}

std::string Listed(const std::set<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += " " + key;
  return text;
}

// The names the override file is checked against, as a set.
std::set<std::string> KnownNames() {
  std::set<std::string> names;
  const std::string list = ListSettingNames() + ", ";
  for (size_t at = 0, comma; (comma = list.find(", ", at)) != std::string::npos; at = comma + 2)
    names.insert(list.substr(at, comma - at));
  return names;
}

// The engine reads its settings in the sources that include the settings' headers; every lower
// case name in quotes there is a key (the container's own sources hold none).
TEST(SettingsPage, EngineTableListsEveryKeyTheEngineReads) {
  std::set<std::string> read;
  static const std::regex name("\"([a-z][a-z0-9]*(_[a-z0-9]+)*)\"");
  for (const std::string& file : SourceFiles("engine", {".cpp", ".h"})) {
    if (file.rfind("engine/core/Setting", 0) == 0) continue;
    const std::string text = ReadSourceFile(file);
    if (text.find("\"core/Settings.h\"") == std::string::npos &&
        text.find("\"core/SettingEntry.h\"") == std::string::npos)
      continue;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
         it != std::sregex_iterator(); ++it)
      read.insert((*it)[1].str());
  }
  ASSERT_TRUE(read.count("lock_console")) << "the scan found:" << Listed(read);
  const std::set<std::string> listed =
      FirstCells(DocPage("settings.md").Table("engine-settings"));
  EXPECT_EQ(listed, read) << "listed:" << Listed(listed) << "\nread:" << Listed(read);
  const std::set<std::string> known = KnownNames();
  EXPECT_EQ(known, read) << "known to the override file:" << Listed(known)
                         << "\nread:" << Listed(read);
}

TEST(SettingsPage, GameTableListsOnlyKeysTheGameReads) {
  std::string sources;
  for (const std::string& file : SourceFiles("game", {".cpp", ".h"})) sources += ReadSourceFile(file);
  const std::set<std::string> listed = FirstCells(DocPage("settings.md").Table("game-settings"));
  ASSERT_TRUE(listed.count("use_shaders")) << "listed:" << Listed(listed);
  for (const std::string& key : listed)
    EXPECT_NE(sources.find("\"" + key + "\""), std::string::npos) << key << " is read nowhere";
  // The settings the start-up reads are all listed.
  const std::string core = ReadSourceFile("game/framework/GameCore.cpp");
  static const std::regex setting("(has|read)\\(\"([A-Za-z_]+)\"\\)");
  for (auto it = std::sregex_iterator(core.begin(), core.end(), setting);
       it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(listed.count((*it)[2].str())) << (*it)[2].str() << " is not listed";
}

// The demo's cfg/config.xml with line 7's "/>" written ">": the game names the end tag it met
// instead and, from line 8 on, the first element of each name that the open one took in.
TEST(SettingsPage, TheMessageForAnElementLeftOpenNamesTheDemoFilesLines) {
  std::istringstream file(ReadSourceFile("runtime/cfg/config.xml"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 9u);
  for (size_t i = 6; i < 9; ++i)
    ASSERT_EQ(lines[i].find("<Param "), 4u) << "line " << i + 1 << ": " << lines[i];
  const auto lineOf = [&](const std::string& start) {
    for (size_t i = 7; i < lines.size(); ++i)
      if (lines[i].find(start) != std::string::npos) return std::to_string(i + 1);
    return std::string("none");
  };
  const std::string quote =
      "<Param> at line 7 is never closed before </vGameEngine> at line " +
      lineOf("</vGameEngine>") + ", so what it holds is left out: <Param> at line 8, <Param> at "
      "line 9, <Font> at line " + lineOf("<Font ") + ", <Cursor> at line " + lineOf("<Cursor ");
  // The page wraps its lines where it likes.
  const std::string page =
      std::regex_replace(DocPage("settings.md").Text(), std::regex("\\s+"), " ");
  EXPECT_NE(page.find("\"" + quote + "\""), std::string::npos) << "expected: " << quote;
}

}  // namespace
