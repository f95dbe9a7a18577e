// docs/settings.md against the sources: its table of the override file lists exactly the keys
// the engine reads, which are the names the override file is checked against, and every key of
// its table of the game's configuration is one the game reads.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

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

}  // namespace
