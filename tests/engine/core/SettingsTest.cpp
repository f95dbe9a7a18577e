/*
 * Checks the settings store and the override file reader. A CSettingEntry holds a name, one typed
 * value and a lock whose key must be given back to unlock it, and CSettings keeps entries in a
 * doubly linked list found by exact name. LoadOverrideFile reads name = value lines from
 * override.zk in a given folder, adds or overwrites entries, lists the settings found at the info
 * level and writes warnings naming the line at the error level. The interfaces the game sees reach
 * the same entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "RecordingEngineLog.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "core/SettingEntry.h"
#include "core/SettingNames.h"
#include "core/Settings.h"

namespace {

// Loads `contents` as the override file and returns the settings.
void LoadOverride(CSettings& settings, CRecordingEngineLog& log, const std::string& contents) {
  // The folder and its file go away when this returns, so the file has been read by then.
  TempDir folder;
  folder.Write("override.zk", contents);
  settings.LoadOverrideFile(folder.Path().c_str(), &log);
}

}  // namespace

TEST(SettingEntryTest, GettersGiveNothingOfAnotherType) {
  CSettingEntry entry("allocator_page_memory");
  // A new entry is kUnset and its string getter gives null.
  EXPECT_EQ(entry.GetType(), CSettingEntry::kUnset);
  EXPECT_EQ(entry.GetString(), nullptr);

  entry.SetInt(20000000);
  EXPECT_EQ(entry.GetType(), CSettingEntry::kInteger);
  EXPECT_EQ(entry.GetInt(), 20000000);
  // Getters of a type the entry does not hold give 0, 0.0 or null rather than converting.
  EXPECT_EQ(entry.GetFloat(), 0.0f);
  EXPECT_EQ(entry.GetString(), nullptr);

  entry.SetFloat(1.5f);
  EXPECT_EQ(entry.GetInt(), 0);
  EXPECT_EQ(entry.GetFloat(), 1.5f);

  // SetString returns the number of characters stored.
  EXPECT_EQ(entry.SetString("s:"), 2);
  EXPECT_STREQ(entry.GetString(), "s:");
  EXPECT_EQ(entry.GetFloat(), 0.0f);
}

// Switches and sizes are read alike whether the file wrote "1" or "1.0"; a float past the
// integers' range is held to it rather than wrapping round.
TEST(SettingEntryTest, ANumberIsTheIntegerOrTheFloatsWholePart) {
  const struct {
    const char* what;
    std::function<void(CSettingEntry&)> set;
    int number;
  } cases[] = {
      {"unset", [](CSettingEntry&) {}, 0},
      {"integer", [](CSettingEntry& e) { e.SetInt(-7); }, -7},
      {"float 1.0", [](CSettingEntry& e) { e.SetFloat(1.0f); }, 1},
      {"float 2.5", [](CSettingEntry& e) { e.SetFloat(2.5f); }, 2},
      {"float -2.5", [](CSettingEntry& e) { e.SetFloat(-2.5f); }, -2},
      {"float 0.5", [](CSettingEntry& e) { e.SetFloat(0.5f); }, 0},
      {"float 2e7", [](CSettingEntry& e) { e.SetFloat(2e7f); }, 20000000},
      {"float 1e20", [](CSettingEntry& e) { e.SetFloat(1e20f); }, INT_MAX},
      {"float -1e20", [](CSettingEntry& e) { e.SetFloat(-1e20f); }, INT_MIN},
      {"float 2147483648", [](CSettingEntry& e) { e.SetFloat(2147483648.0f); }, INT_MAX},
      {"float NaN", [](CSettingEntry& e) { e.SetFloat(std::nanf("")); }, 0},
      {"string", [](CSettingEntry& e) { e.SetString("1"); }, 0},
  };
  // GetNumber keeps an integer, cuts a float toward zero (2.5 to 2, -2.5 to -2), holds floats past
  // the int range at INT_MAX or INT_MIN, and gives 0 for NaN, a string or an unset entry;
  // 2147483648.0f is one past INT_MAX, so it is held there.
  for (const auto& c : cases) {
    CSettingEntry entry("reflections");
    c.set(entry);
    EXPECT_EQ(entry.GetNumber(), c.number) << c.what;
  }
}

TEST(SettingEntryTest, NamesAndStringsKeep255CharactersAndTheirTerminator) {
  std::string longName(300, 'n');
  CSettingEntry entry(longName.c_str());
  // A 300-character name is cut to 255.
  EXPECT_EQ(std::string(entry.GetName()), std::string(255, 'n'));
  // A 256-character string keeps 255 and reports 255 stored.
  EXPECT_EQ(entry.SetString(std::string(256, 's').c_str()), 255);
  EXPECT_EQ(std::string(entry.GetString()), std::string(255, 's'));
  // A null string stores an empty one and reports 0.
  EXPECT_EQ(entry.SetString(nullptr), 0);
  EXPECT_STREQ(entry.GetString(), "");
}

TEST(SettingEntryTest, ALockedEntryIgnoresSettersUntilUnlockedWithItsKey) {
  CSettingEntry entry("vsync");
  entry.SetInt(1);
  // Unlocking an entry that is not locked succeeds.
  EXPECT_EQ(entry.Unlock(5), 1);  // not locked
  EXPECT_EQ(entry.Lock(7), 1);
  // A second lock while locked fails and keeps the first key, as Unlock(8) below shows.
  EXPECT_EQ(entry.Lock(8), 0);
  entry.SetInt(2);
  entry.SetFloat(2.0f);
  EXPECT_EQ(entry.SetString("x"), 0);
  // None of the three setters changed the type or the value while locked.
  EXPECT_EQ(entry.GetType(), CSettingEntry::kInteger);
  EXPECT_EQ(entry.GetInt(), 1);
  EXPECT_EQ(entry.Unlock(8), 0);
  EXPECT_EQ(entry.Unlock(7), 1);
  entry.SetInt(2);
  EXPECT_EQ(entry.GetInt(), 2);
}

TEST(SettingsTest, AddFindsExistingNamesExactlyAndAppendsNewOnes) {
  CSettings settings;
  CSettingEntry* width = settings.AddSetting("width");
  CSettingEntry* height = settings.AddSetting("height");
  // Adding an existing name returns its entry; names compare exactly, so Width becomes a new
  // entry.
  EXPECT_EQ(settings.AddSetting("width"), width);
  EXPECT_NE(settings.AddSetting("Width"), width);
  EXPECT_EQ(settings.GetSetting("height"), height);
  EXPECT_EQ(settings.GetSetting("missing"), nullptr);
  // A null name adds and finds nothing.
  EXPECT_EQ(settings.AddSetting(nullptr), nullptr);
  EXPECT_EQ(settings.GetSetting(nullptr), nullptr);
  // Entries are appended, so the first added is first and links both ways to the next.
  EXPECT_EQ(settings.GetFirstSetting(), width);
  EXPECT_EQ(width->GetNext(), height);
  EXPECT_EQ(height->GetPrevious(), width);

  // A name cut to its field is found under the same long name again.
  std::string longName(400, 'q');
  // The 400-character name is stored cut, and both lookups with the full name still return this
  // entry.
  CSettingEntry* cut = settings.AddSetting(longName.c_str());
  EXPECT_EQ(settings.GetSetting(longName.c_str()), cut);
  EXPECT_EQ(settings.AddSetting(longName.c_str()), cut);
}

TEST(SettingsTest, RemovingKeepsTheRestLinked) {
  CSettings settings;
  CSettingEntry* first = settings.AddSetting("a");
  CSettingEntry* second = settings.AddSetting("b");
  CSettingEntry* third = settings.AddSetting("c");

  CSettingEntry stranger("a");
  // Removal goes by pointer: an entry of the same name that is not in the list changes nothing.
  settings.RemoveSetting(&stranger);  // not in the list: left alone
  EXPECT_EQ(settings.GetFirstSetting(), first);

  // Removing the head makes the next entry the head, with no previous link.
  settings.RemoveSetting(first);
  EXPECT_EQ(settings.GetFirstSetting(), second);
  EXPECT_EQ(second->GetPrevious(), nullptr);
  EXPECT_EQ(second->GetNext(), third);

  // Removing the tail ends the list at second, and the name is no longer found.
  settings.RemoveSetting(third);
  EXPECT_EQ(second->GetNext(), nullptr);
  EXPECT_EQ(settings.GetSetting("c"), nullptr);
}

// The name is lower-cased. true and T give 1, false and other words give 0. A plain integer is
// kInteger, and one past the int range is held at INT_MAX. A dot or an exponent makes a kFloat. A
// quoted value is a kString ending at the closing quote. A trailing carriage return and blanks or
// tabs around = are skipped, and tokens after the value are not read.
TEST(OverrideFileTest, ReadsEachKindOfLine) {
  struct Case {
    const char* line;
    const char* name;
    int type;
    int integer;
    float real;
    const char* text;
  } cases[] = {
      {"window_mode = true", "window_mode", CSettingEntry::kInteger, 1, 0, nullptr},
      {"use_logs = false", "use_logs", CSettingEntry::kInteger, 0, 0, nullptr},
      {"Lock_Console = T", "lock_console", CSettingEntry::kInteger, 1, 0, nullptr},
      {"vsync = 2", "vsync", CSettingEntry::kInteger, 2, 0, nullptr},
      {"x = -5", "x", CSettingEntry::kInteger, -5, 0, nullptr},
      {"huge = 99999999999", "huge", CSettingEntry::kInteger, INT_MAX, 0, nullptr},
      {"word = yes", "word", CSettingEntry::kInteger, 0, 0, nullptr},
      {"allocator_page_memory = 20000000.0", "allocator_page_memory", CSettingEntry::kFloat, 0,
       20000000.0f, nullptr},
      {"scale = -0.25", "scale", CSettingEntry::kFloat, 0, -0.25f, nullptr},
      {"half = .5", "half", CSettingEntry::kFloat, 0, 0.5f, nullptr},
      {"kilo = 1e3", "kilo", CSettingEntry::kFloat, 0, 1000.0f, nullptr},
      {"shaders_directory = \"S:\\Shaders Dir\" trailing", "shaders_directory",
       CSettingEntry::kString, 0, 0, "S:\\Shaders Dir"},
      {"empty = \"\"", "empty", CSettingEntry::kString, 0, 0, ""},
      {"crlf = 7\r", "crlf", CSettingEntry::kInteger, 7, 0, nullptr},
      {"  spaced\t=\t3 extra tokens", "spaced", CSettingEntry::kInteger, 3, 0, nullptr},
  };
  // A fresh store and log for each case, so exactly one entry must result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CSettings settings;
    CRecordingEngineLog log;
    LoadOverride(settings, log, std::string(c.line) + "\n");
    CSettingEntry* entry = settings.GetSetting(c.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetType(), c.type);
    EXPECT_EQ(entry->GetInt(), c.integer);
    EXPECT_EQ(entry->GetFloat(), c.real);
    if (c.text) {
      EXPECT_STREQ(entry->GetString(), c.text);
    }
    EXPECT_EQ(entry->GetNext(), nullptr) << "one setting expected";
  }
}

TEST(OverrideFileTest, SkipsLinesThatDoNotMatch) {
  // Lines missing the name, the = or the value, a quote left open, a # comment and an empty line
  // all add nothing.
  const char* lines[] = {"just words", "a b c", "k =", "= 5", "name = \"unterminated",
                         "# comment",  ""};
  for (const char* line : lines) {
    CSettings settings;
    CRecordingEngineLog log;
    LoadOverride(settings, log, std::string(line) + "\n");
    EXPECT_EQ(settings.GetFirstSetting(), nullptr) << line;
  }
}

TEST(OverrideFileTest, ALaterLineOfTheSameNameOverridesAndEveryValueIsLogged) {
  CSettings settings;
  CRecordingEngineLog log;
  TempDir folder;
  // CRLF endings throughout; Width and WIDTH are one setting after lower-casing.
  folder.Write("override.zk", "Width = 1024\r\nWIDTH = 800\r\nscale = 1.5\r\ndir = \"S:\"\r\n");
  settings.LoadOverrideFile(folder.Path().c_str(), &log);

  CSettingEntry* width = settings.GetSetting("width");
  ASSERT_NE(width, nullptr);
  // The later 800 overwrites 1024 in the same entry, which stays first.
  EXPECT_EQ(width->GetInt(), 800);
  EXPECT_EQ(settings.GetFirstSetting(), width);
  // Each name is listed once with its final value, and a float prints with six decimals.
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo),
            "- Loading Override File (override.zk) From: " + folder.Path() +
                "\n"
                "  - Settings Found:\n"
                "    - width: 800\n"
                "    - scale: 1.500000\n"
                "    - dir: S:\n");
}

TEST(OverrideFileTest, AnOverLongLineKeepsItsStartAndItsRestIsNoLineOfItsOwn) {
  CSettings settings;
  CRecordingEngineLog log;
  // Blanks past the end: what the line keeps is a whole setting.
  std::string longLine = "width = 9 " + std::string(300, ' ') + " height = 4";
  // Exactly 255 characters, the longest line kept whole, so it draws no warning.
  std::string exact = "height = 5" + std::string(255 - 10, ' ');
  LoadOverride(settings, log, longLine + "\n" + exact + "\nvsync = 3\n");

  ASSERT_NE(settings.GetSetting("width"), nullptr);
  EXPECT_EQ(settings.GetSetting("width")->GetInt(), 9);
  ASSERT_NE(settings.GetSetting("height"), nullptr);
  EXPECT_EQ(settings.GetSetting("height")->GetInt(), 5);
  ASSERT_NE(settings.GetSetting("vsync"), nullptr);
  EXPECT_EQ(settings.GetSetting("vsync")->GetInt(), 3);
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
            "WARNING!!! - override.zk Line 1: The Line Is Longer Than 255 Characters, Its Rest Is "
            "Ignored\n");
}

// A newcomer's mistakes each get a line naming the line and what it should have been; what was
// read is kept as it always was, and lines that are right get no word.
TEST(OverrideFileTest, SaysWhatALineThatIsNotTakenAsWrittenShouldBe) {
  TempDir shaders;
  // A path inside the temporary folder that is never created.
  const std::string missing = shaders / "missing";
  // The cases warn about an unknown name, a word for a switch, a quoted number, an unquoted or
  // missing folder, a line with no =, an open quote, and a number or closing quote followed at
  // once by text. Blanks before a trailing comment or word keep a line silent.
  const struct {
    std::string line;
    std::string warning;  // after "WARNING!!! - override.zk Line 1: "; empty: none
  } cases[] = {
      {"lock_consle = 0", "lock_consle Changes Nothing: No Setting Of That Name Is Read (Those "
                          "Read: shaders_directory, allocator_descriptors, "},
      {"lock_console = yes", "lock_console = yes Counts As 0: Not A Number, t... (1) Or f... (0)"},
      {"vsync = \"1\"", "vsync Takes A Number: The Quoted Text Counts As 0"},
      {"shaders_directory = /home/me/zk-shaders",
       "shaders_directory Is Left Out: It Takes A Folder In Quotes (shaders_directory = "
       "\"/path/to/folder\")"},
      {"shaders_directory = \"" + missing + "\"",
       "shaders_directory Names A Folder That Does Not Exist: "},
      {"lock_console 0", "Not A Setting (name = value), Skipped: lock_console 0"},
      {"shaders_directory = \"open", "shaders_directory: The Quoted Text Has No Closing Quote, "
                                     "Skipped"},
      {"vsync = 1x", "vsync = 1x Is Taken As 1: What Follows The Number Is Ignored"},
      {"allocator_page_memory = 2e7Bytes  # twenty million",
       "allocator_page_memory = 2e7Bytes Is Taken As 2e7: What Follows The Number Is Ignored"},
      {"shaders_directory = \"" + shaders.Path() + "\"trailing",
       "shaders_directory = \"" + shaders.Path() +
           "\"trailing Is Taken As The Quoted Folder: What Follows The Closing Quote Is Ignored"},
      {"lock_console = 0", ""},
      {"lock_console = true", ""},
      {"vsync = 1 ", ""},
      {"allocator_page_memory = 2e7", ""},
      {"shaders_directory = \"" + shaders.Path() + "\"", ""},
      // What follows the value after blanks is not read: a comment, or anything else.
      {"vsync = 1   # the laptop", ""},
      {"lock_console = yes # no", "lock_console = yes Counts As 0: Not A Number, t... (1) Or f..."},
      {"allocator_page_memory = 2e7 Bytes", ""},
      {"shaders_directory = \"" + shaders.Path() + "\"\t# mine", ""},
      {"shaders_directory = \"s:\"", ""},
      {"# lock_console = 0", ""},
      {"  \t", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CSettings settings;
    CRecordingEngineLog log;
    LoadOverride(settings, log, c.line + "\n");
    const std::string warnings = log.TextAt(CEngineLog::kLevelError);
    if (c.warning.empty()) {
      EXPECT_EQ(warnings, "");
      continue;
    }
    // The warning must begin with the expected text; rfind at position 0 checks the prefix.
    EXPECT_EQ(warnings.rfind("WARNING!!! - override.zk Line 1: " + c.warning, 0), 0u)
        << warnings;
    // A single newline means one warning line for the line.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  }
}

// The list of the settings found shows each as the engine reads it, so it never contradicts a
// warning: a value said to count as 0 is listed as 0, a line said to be left out is not listed
// and leaves what an earlier line gave.
TEST(OverrideFileTest, TheSettingsFoundAreListedAsTheWarningsSayTheyAreTaken) {
  TempDir shaders;
  const std::string folder = shaders.Path();
  // A quoted number is listed as 0 and a number with a tail as what it was taken as. An unquoted
  // folder or a rejected screen side is not listed, and the earlier value stays.
  const struct {
    std::string lines;
    std::string listed;  // the lines after "  - Settings Found:\n"
  } cases[] = {
      {"allocator_descriptors = \"8192\"\n", "    - allocator_descriptors: 0\n"},
      {"vsync = \"1\" trailing\n", "    - vsync: 0\n"},
      {"lock_console = yes\n", "    - lock_console: 0\n"},
      {"vsync = 1x\n", "    - vsync: 1\n"},
      {"shaders_directory = /tmp/nope\n", ""},
      {"shaders_directory = \"" + folder + "\"\nshaders_directory = /tmp/nope\n",
       "    - shaders_directory: " + folder + "\n"},
      {"shaders_directory = \"" + folder + "\" trailing\n",
       "    - shaders_directory: " + folder + "\n"},
      {"height = 768\nheight = 1024x768\n", "    - height: 768\n"},
      {"named = \"Some Text\"\n", "    - named: Some Text\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    CSettings settings;
    CRecordingEngineLog log;
    TempDir overrideFolder;
    overrideFolder.Write("override.zk", c.lines);
    settings.LoadOverrideFile(overrideFolder.Path().c_str(), &log);
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo),
              "- Loading Override File (override.zk) From: " + overrideFolder.Path() +
                  "\n  - Settings Found:\n" + c.listed);
  }
  // What the engine reads of them: a number, or a folder only from a string.
  CSettings settings;
  CRecordingEngineLog log;
  LoadOverride(settings, log,
               "allocator_descriptors = \"8192\"\nshaders_directory = \"" + folder +
                   "\"\nshaders_directory = /tmp/nope\n");
  ASSERT_NE(settings.GetSetting("allocator_descriptors"), nullptr);
  // The quoted 8192 is stored as a string, so GetNumber gives 0.
  EXPECT_EQ(settings.GetSetting("allocator_descriptors")->GetNumber(), 0);
  ASSERT_NE(settings.GetSetting("shaders_directory"), nullptr);
  // The unquoted folder on the third line left the quoted one from the second in place.
  EXPECT_STREQ(settings.GetSetting("shaders_directory")->GetString(), folder.c_str());
}

// A screen side the device cannot be made at is not stored, so the game's size, or the one an
// earlier line gave, stays.
TEST(OverrideFileTest, AScreenSideTheDeviceCannotTakeIsLeftOut) {
  // Each value is rejected for being below 1, above 16384, quoted, a word, a fraction, or a number
  // with a tail joined to it.
  const char* const kLeftOut[] = {"0",   "-5",       "16385", "\"1024\"", "wide",
                                  "0.5", "1024x768", "800px", "1024x768  # the laptop"};
  for (const char* value : kLeftOut) {
    SCOPED_TRACE(value);
    CSettings settings;
    CRecordingEngineLog log;
    LoadOverride(settings, log, std::string("height = 768\nheight = ") + value + "\n");
    ASSERT_NE(settings.GetSetting("height"), nullptr);
    EXPECT_EQ(settings.GetSetting("height")->GetNumber(), 768);
    // The warning names the value only up to its first blank, so the comment in the last case is
    // not quoted.
    const std::string written(value, std::strcspn(value, " "));
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
              "WARNING!!! - override.zk Line 2: height = " + written +
                  " Is Left Out: It Takes A Whole Number Of Pixels From 1 To 16384, So The "
                  "Game's height Stays\n");
  }
  // Whatever follows the value after blanks is not read, as in every setting.
  const struct {
    const char* value;
    int taken;
  } kTaken[] = {{"1", 1},           {"16384", 16384},   {"1024.0", 1024},
                {"1024 768", 1024}, {"1024   # the laptop", 1024}, {"768\t# its height", 768}};
  // Accepted: the bounds 1 and 16384, a float with no fraction, and any value followed by blanks
  // and more text, which is not read.
  for (const auto& [value, taken] : kTaken) {
    SCOPED_TRACE(value);
    CSettings settings;
    CRecordingEngineLog log;
    LoadOverride(settings, log, std::string("width = ") + value + "\n");
    ASSERT_NE(settings.GetSetting("width"), nullptr);
    EXPECT_EQ(settings.GetSetting("width")->GetNumber(), taken);
    EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), "");
  }
}

// Every number the engine reads is named when its token goes on past it: a switch or a size is
// still taken as far as its number goes, a screen side is left out as any other that is no whole
// number of pixels. What follows the token after blanks, a comment say, is not read, silently.
TEST(OverrideFileTest, ANumberWithATailIsNamedAndACommentAfterItIgnoredForEveryNumberRead) {
  // ListSettingNames joins the known names with a comma and a space; adding one more separator
  // lets every name, the last included, end at a found one.
  std::string names = ListSettingNames() + ", ";
  int numbers = 0;
  for (size_t start = 0, end; (end = names.find(", ", start)) != std::string::npos;
       start = end + 2) {
    const std::string name = names.substr(start, end - start);
    const SettingName* known = FindSettingName(name.c_str());
    ASSERT_NE(known, nullptr) << name;
    // Folders take quoted text, so only the number settings are tried.
    if (known->kind == SettingKind::kFolder) continue;
    SCOPED_TRACE(name);
    ++numbers;
    CSettings settings;
    CRecordingEngineLog log;
    LoadOverride(settings, log, "\n" + name + " = 16x9\n");
    const std::string prefix = "WARNING!!! - override.zk Line 2: " + name + " = 16x9 ";
    // For a screen side, 16x9 is no whole number of pixels, so no entry is made; any other number
    // setting is taken as 16 with a warning.
    if (known->kind == SettingKind::kScreenSide) {
      EXPECT_EQ(settings.GetSetting(name.c_str()), nullptr);
      EXPECT_EQ(log.TextAt(CEngineLog::kLevelError).rfind(prefix + "Is Left Out: ", 0), 0u)
          << log.TextAt(CEngineLog::kLevelError);
    } else {
      ASSERT_NE(settings.GetSetting(name.c_str()), nullptr);
      EXPECT_EQ(settings.GetSetting(name.c_str())->GetNumber(), 16);
      EXPECT_EQ(log.TextAt(CEngineLog::kLevelError),
                prefix + "Is Taken As 16: What Follows The Number Is Ignored\n");
    }
    CSettings commented;
    CRecordingEngineLog commentLog;
    // 16 followed by blanks and a comment is taken silently for each number setting.
    LoadOverride(commented, commentLog, name + " = 16   # the laptop\n");
    ASSERT_NE(commented.GetSetting(name.c_str()), nullptr);
    EXPECT_EQ(commented.GetSetting(name.c_str())->GetNumber(), 16);
    EXPECT_EQ(commentLog.TextAt(CEngineLog::kLevelError), "");
  }
  // More than two number settings were tried, so the loop did not pass over a short or empty list.
  EXPECT_GT(numbers, 2);
}

TEST(OverrideFileTest, AFolderGivenFromHomeIsReadThere) {
  // HOME points at a temporary folder with zk-shaders written into it, so the named folder exists.
  TempDir home;
  home.Write("zk-shaders/PerVertex/surface.ssh", "");
  ScopedEnvironment environment;
  environment.Set("HOME", home.Path());
  CSettings settings;
  CRecordingEngineLog log;
  LoadOverride(settings, log, "shaders_directory = \"~/zk-shaders\"\n");
  ASSERT_NE(settings.GetSetting("shaders_directory"), nullptr);
  // The ~ in the quoted value is replaced by HOME, giving HOME/zk-shaders.
  EXPECT_STREQ(settings.GetSetting("shaders_directory")->GetString(),
               (home.Path() + "/zk-shaders").c_str());
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelError), "");
}

TEST(OverrideFileTest, AMissingFileIsLoggedAndChangesNothing) {
  CSettings settings;
  // A setting present before loading must survive a missing file.
  settings.AddSetting("shadows")->SetInt(1);
  CRecordingEngineLog log;
  TempDir folder;
  settings.LoadOverrideFile(folder.Path().c_str(), &log);
  EXPECT_EQ(settings.GetSetting("shadows")->GetInt(), 1);
  // The log shows the folder searched and that no file was found.
  EXPECT_EQ(log.TextAt(CEngineLog::kLevelInfo), "- Loading Override File (override.zk) From: " +
                                                    folder.Path() + "\n  - no file found\n");
}

TEST(SettingsInterfaceTest, TheGameAddsAndSetsThroughTheInterfacesOnly) {
  CSettings settings;
  // Everything below goes through CSettingsInterface and CSettingEntryInterface, the game's view,
  // yet reaches the same CSettings entries.
  CSettingsInterface& seen = settings;
  CSettingEntryInterface* shadows = seen.AddSetting("shadows");
  ASSERT_NE(shadows, nullptr);
  shadows->SetInt(0);
  EXPECT_EQ(seen.AddSetting("shadows"), shadows) << "a second add finds the same entry";
  EXPECT_EQ(shadows->GetType(), CSettingEntryInterface::kInteger);
  EXPECT_EQ(settings.GetSetting("shadows")->GetInt(), 0);
  EXPECT_EQ(seen.AddSetting(nullptr), nullptr);
}
