// The load and save windows over a folder tree the test writes, on the Null renderer: the
// console makes them, tests click their widgets by firing the widgets' own events.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <CEGUI/widgets/Combobox.h>
#include <CEGUI/widgets/Listbox.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/PushButton.h>

#include <array>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "ConsoleBench.h"
#include "TempDir.h"
#include "WorkingFolderScope.h"
#include "zkplatform/ZkPaths.h"

namespace {

using Strings = std::vector<std::string>;
using Filter = char[CFileWindow::kFilterSize];

// Collects every path the window hands to its accept callback, in call order, so tests can compare
// the whole list and also see that no call came.
struct Accepted {
  std::vector<std::string> paths;
};
// Matches the window's C-style callback: data must point to an Accepted. Each path is copied into
// a std::string at once, so the window's own buffer only has to live through the call.
void RecordPath(const char* path, void* data) { static_cast<Accepted*>(data)->paths.push_back(path); }

// Members are built in declaration order. folder exists before working reads folder.Path(), and
// engineFolder exists before SetUp points the context at its buffer.
class FileWindowTest : public ::testing::Test {
 protected:
  // A failed bench start stops the test here, before any window is asked for. The engine folder is
  // "<temp>/bin/". A save window opened with no path lists that folder, where engine.txt shows as
  // "engine".
  void SetUp() override {
    ASSERT_TRUE(bench.started) << bench.Errors();
    engineFolder = folder.Path() + "/bin/";
    folder.Write("bin/engine.txt", "e");
    folder.Write("textures/wall.dds", "dds");
    folder.Write("textures/README", "r");
    folder.Write("textures/sky.png", "png");
    folder.Write("textures/stone/rough.dds", "dds");
    bench.context->szApplicationFolder = engineFolder.data();
  }
  // Clears the two pieces of shared state tests set: the application folder pointer and the C and
  // E drive folders. Without this, a later test could see drives, and the no-drives load test
  // expects an empty list.
  void TearDown() override {
    bench.context->szApplicationFolder = nullptr;
    for (char letter : {'C', 'E'}) ZkSetDriveFolder(letter, nullptr);
  }

  // An empty path gives the window itself, which the tests use to check visibility.
  CEGUI::Window* Widget(const std::string& prefix, const char* path) {
    return bench.Window((prefix + path).c_str());
  }
  // Raises the event on the widget itself with arguments naming it. The window's handlers run as
  // they would for a real click, without any input injection.
  static void Fire(CEGUI::Window* window, const CEGUI::String& event) {
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(event, args);
  }
  // The list's rows, each as its six cells joined by '|'.
  Strings Rows(const std::string& prefix) {
    // Reads six columns per row. A missing cell becomes an empty string, so the joined row keeps
    // its five bars; for example "|sky|png|3|<date>|<time>" for a file and "d|stone|..." for a
    // folder.
    auto* list = static_cast<CEGUI::MultiColumnList*>(Widget(prefix, "/MultiColumnList"));
    Strings rows;
    for (unsigned row = 0; row < list->getRowCount(); ++row) {
      std::string text;
      for (unsigned column = 0; column < 6; ++column) {
        const CEGUI::ListboxItem* item = list->getItemAtGridReference(CEGUI::MCLGridRef(row, column));
        text += (column ? "|" : "") + std::string(item ? item->getText().c_str() : "");
      }
      rows.push_back(text);
    }
    return rows;
  }
  // The rows' names (folders first, as listed).
  Strings Names(const std::string& prefix) {
    Strings names;
    for (const std::string& row : Rows(prefix)) {
      // Takes the text between the first and second bar, which is column 1. For "|sky|png|3|..."
      // the first bar is at 0 and the next at 4, so substr(1, 3) gives "sky".
      const size_t bar = row.find('|');
      names.push_back(row.substr(bar + 1, row.find('|', bar + 1) - bar - 1));
    }
    return names;
  }
  void ClickRow(const std::string& prefix, const std::string& name) {
    auto* list = static_cast<CEGUI::MultiColumnList*>(Widget(prefix, "/MultiColumnList"));
    const Strings names = Names(prefix);
    // With duplicate names, the first row wins. A missing name fails the test, and the ASSERT
    // returns from this void helper before anything is clicked.
    const auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end()) << name;
    // Only the name cell (column 1) is selected. The mouse-click event that follows makes the
    // window act on whatever row is selected.
    list->setItemSelectState(CEGUI::MCLGridRef(static_cast<unsigned>(at - names.begin()), 1), true);
    Fire(list, CEGUI::Window::EventMouseClick);
  }
  // Defaults of no filters and a count of 0 leave the combobox with only "*.*", as the first test
  // checks after reopening.
  bool OpenSave(const char* path, Accepted* accepted, const Filter* filters = nullptr,
                unsigned count = 0) {
    return bench.console->OpenSaveWindow(path, filters, count, RecordPath, accepted);
  }

  static constexpr const char* kSave = "ZeKorb/Console/SaveWindow";
  static constexpr const char* kLoad = "ZeKorb/Console/LoadWindow";
  TempDir folder;
  WorkingFolderScope working{folder.Path()};
  std::string engineFolder;
  ConsoleBench bench;
  Accepted accepted;
};

// With n filters the combobox holds each filter, then all of them joined with a trailing ';', then
// "*.*", and the joined text is shown. The window rebuilds the list on each open, so reopening
// without filters leaves one item.
TEST_F(FileWindowTest, FiltersFillTheComboboxWithTheJoinedTextShown) {
  const Filter images[] = {"*.bmp", "*.dds", "*.hdr", "*.jpg", "*.png", "*.tga"};
  ASSERT_TRUE(OpenSave(nullptr, &accepted, images, 6));
  auto* combobox = static_cast<CEGUI::Combobox*>(Widget(kSave, "/Combobox"));
  Strings items;
  for (size_t i = 0; i < combobox->getItemCount(); ++i)
    items.push_back(combobox->getListboxItemFromIndex(i)->getText().c_str());
  EXPECT_EQ(items, (Strings{"*.bmp", "*.dds", "*.hdr", "*.jpg", "*.png", "*.tga",
                            "*.bmp;*.dds;*.hdr;*.jpg;*.png;*.tga;", "*.*"}));
  EXPECT_EQ(combobox->getText(), "*.bmp;*.dds;*.hdr;*.jpg;*.png;*.tga;");
  // Cancel closes the window; the next open would otherwise be refused, because a second show
  // fails while one is up.
  Fire(Widget(kSave, "/Cancel"), CEGUI::PushButton::EventClicked);

  ASSERT_TRUE(OpenSave(nullptr, &accepted));
  ASSERT_EQ(combobox->getItemCount(), 1u);
  EXPECT_EQ(combobox->getText(), "*.*");
}

// Filters past the buffers: more than 64, an unterminated 8-byte one, a joined text past 255.
TEST_F(FileWindowTest, FiltersAreBoundedToTheirBuffers) {
  // Each entry is 7 characters plus a terminator. i % 100000 keeps the number at five digits, so
  // "*.00063" is entry 63.
  std::vector<std::array<char, 8>> many(70);
  for (size_t i = 0; i < many.size(); ++i) std::snprintf(many[i].data(), 8, "*.%05zu", i % 100000);
  // All 8 bytes are filled with no terminator, and the window keeps the first 7, "abcdefg".
  std::memcpy(many[1].data(), "abcdefgh", 8);  // no terminator
  ASSERT_TRUE(OpenSave(nullptr, &accepted, reinterpret_cast<const Filter*>(many[0].data()), 70));
  auto* combobox = static_cast<CEGUI::Combobox*>(Widget(kSave, "/Combobox"));
  // Only the first 64 of the 70 filters are kept, plus the joined entry and "*.*".
  ASSERT_EQ(combobox->getItemCount(), 64u + 2u);
  EXPECT_EQ(combobox->getListboxItemFromIndex(1)->getText(), "abcdefg");
  EXPECT_EQ(combobox->getListboxItemFromIndex(63)->getText(), "*.00063");
  const std::string joined = combobox->getText().c_str();
  // The joined text stops at 255 characters, however many filters would follow.
  EXPECT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined.substr(0, 16), "*.00000;abcdefg;");
}

TEST_F(FileWindowTest, SaveWindowListsTheEngineFolderFirstAndThenThePathsFolder) {
  ASSERT_TRUE(OpenSave(nullptr, &accepted));
  // Even with null arguments the call is refused, because the window opened above is still
  // showing.
  EXPECT_EQ(bench.console->OpenSaveWindow(nullptr, nullptr, 0, nullptr, nullptr), false)
      << "open already";
  EXPECT_EQ(Names(kSave), (Strings{"..", "engine"}));
  Fire(Widget(kSave, "/Cancel"), CEGUI::PushButton::EventClicked);

  // The path's folder part, "textures\", is opened relative to the working folder. The size column
  // is the byte count: "png" is 3 bytes, and README holds one byte with an empty extension cell.
  ASSERT_TRUE(OpenSave("textures\\wall.dds", &accepted));
  EXPECT_EQ(Names(kSave), (Strings{"stone", "README", "sky", "wall"}));
  const Strings rows = Rows(kSave);
  // A relative folder of one component counts as a root, as a drive's does: no parent row.
  EXPECT_EQ(rows[0].substr(0, 8), "d|stone|");
  EXPECT_EQ(rows[2].substr(0, 11), "|sky|png|3|") << rows[2];
  EXPECT_EQ(rows[1].substr(0, 11), "|README||1|") << "no extension";
}

// The refused second open must not replace the callback. Only the first Accepted receives the
// path, and it is the opened folder joined to the chosen name.
TEST_F(FileWindowTest, ASecondShowIsRefusedAndTheFirstCallbackKept) {
  Accepted second;
  ASSERT_TRUE(OpenSave("textures\\", &accepted));
  EXPECT_FALSE(OpenSave("bin\\", &second));
  ClickRow(kSave, "wall");
  Fire(Widget(kSave, "/Save"), CEGUI::PushButton::EventClicked);
  EXPECT_EQ(accepted.paths, Strings{"textures\\wall.dds"});
  EXPECT_TRUE(second.paths.empty());
}

// Clicking a file copies its full name, with any extension, into the edit box.
TEST_F(FileWindowTest, FileClicksFillTheNameAndAcceptCallsBackWithTheFolder) {
  ASSERT_TRUE(OpenSave("textures\\", &accepted));
  CEGUI::Window* editbox = Widget(kSave, "/Editbox");
  ClickRow(kSave, "README");
  EXPECT_EQ(editbox->getText(), "README");
  ClickRow(kSave, "wall");
  EXPECT_EQ(editbox->getText(), "wall.dds");

  // Save with an empty name still hides the window, but makes no callback.
  editbox->setText("");
  Fire(Widget(kSave, "/Save"), CEGUI::PushButton::EventClicked);
  EXPECT_TRUE(accepted.paths.empty()) << "an empty name calls nothing";
  EXPECT_FALSE(Widget(kSave, "")->isVisible());

  // Reopened with no path, the window stays in the last folder, so the new name is joined to
  // "textures\". The edit box is emptied after a successful accept.
  ASSERT_TRUE(OpenSave(nullptr, &accepted));
  EXPECT_TRUE(Widget(kSave, "")->isVisible());
  editbox->setText("new.dds");
  Fire(Widget(kSave, "/Save"), CEGUI::PushButton::EventClicked);
  EXPECT_EQ(accepted.paths, Strings{"textures\\new.dds"});
  EXPECT_EQ(editbox->getText(), "");
}

// ".." returns to the folder that was entered, and the accepted path keeps the folder text as it
// was given.
TEST_F(FileWindowTest, FoldersAreEnteredAndLeftAndTheRootHasNoParentRow) {
  ASSERT_TRUE(OpenSave("textures\\", &accepted));
  ClickRow(kSave, "stone");
  EXPECT_EQ(Names(kSave), (Strings{"..", "rough"}));
  ClickRow(kSave, "..");
  EXPECT_EQ(Names(kSave), (Strings{"stone", "README", "sky", "wall"}));
  ClickRow(kSave, "wall");
  Fire(Widget(kSave, "/Save"), CEGUI::PushButton::EventClicked);
  EXPECT_EQ(accepted.paths, Strings{"textures\\wall.dds"}) << "back in textures\\";

  // "/" opens the filesystem root, which has no ".." row. The temporary folder is expected under a
  // "tmp" entry there.
  ASSERT_TRUE(OpenSave("/", &accepted));
  const Strings root = Names(kSave);
  EXPECT_EQ(std::count(root.begin(), root.end(), ".."), 0) << "no parent above the root";
  EXPECT_NE(std::find(root.begin(), root.end(), "tmp"), root.end());
}

// Each filter is searched on its own and the results are added together. wall.dds matches both
// "*.dds" and "wall*", so it is listed twice. Folders are listed whatever the filter.
TEST_F(FileWindowTest, EachFilterSearchesOnItsOwnAndDuplicatesStay) {
  const Filter filters[] = {"*.dds", "wall*"};
  ASSERT_TRUE(OpenSave("textures\\", &accepted, filters, 2));
  EXPECT_EQ(Names(kSave), (Strings{"stone", "wall", "wall"}));
  // Choosing "*.*" lists every file.
  auto* combobox = static_cast<CEGUI::Combobox*>(Widget(kSave, "/Combobox"));
  combobox->setText("*.*");
  Fire(combobox, CEGUI::Combobox::EventListSelectionAccepted);
  EXPECT_EQ(Names(kSave), (Strings{"stone", "README", "sky", "wall"}));
  // Typed text is split at each ';', so this lists sky.png and wall.dds but not README.
  combobox->setText("*.png;*.dds;");
  Fire(combobox, CEGUI::Combobox::EventListSelectionAccepted);
  EXPECT_EQ(Names(kSave), (Strings{"stone", "sky", "wall"}));
}

// The 3000000000-byte file is above the largest signed 32-bit value, yet it must print in full.
// Dates print as DD-MM-YYYY and times as HH:MM.
TEST_F(FileWindowTest, SizesTakeBothWordsAndDatesAndTimesTheirFormats) {
  std::filesystem::create_directories(folder / "big");
  { std::ofstream big(folder / "big/huge.bin"); }
  // A sparse file takes no real disk space for its 3 GB.
  std::filesystem::resize_file(folder / "big/huge.bin", 3000000000ull);  // sparse
  struct Case {
    const char* file;
    int year, month, day, hour, minute;
    const char* date;
    const char* time;
  };
  const Case cases[] = {{"early.txt", 2026, 12, 9, 8, 5, "09-12-2026", "08:05"},
                        {"late.txt", 2025, 10, 31, 23, 59, "31-10-2025", "23:59"}};
  for (const Case& c : cases) {
    folder.Write(std::string("big/") + c.file, "x");
    std::tm when = {};
    when.tm_year = c.year - 1900;
    when.tm_mon = c.month - 1;
    when.tm_mday = c.day;
    when.tm_hour = c.hour;
    when.tm_min = c.minute;
    // Access and modification times are set to the same instant, built from the fields as UTC by
    // timegm.
    const timeval times[2] = {{timegm(&when), 0}, {timegm(&when), 0}};
    ASSERT_EQ(utimes((folder / "big/" + c.file).c_str(), times), 0);
  }
  ASSERT_TRUE(OpenSave("big\\", &accepted));
  const Strings rows = Rows(kSave);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "|early|txt|1|09-12-2026|08:05");
  EXPECT_EQ(rows[1].substr(0, 21), "|huge|bin|3000000000|");
  EXPECT_EQ(rows[2], "|late|txt|1|31-10-2025|23:59");
}

// A folder whose path would not fit its 260 characters is not entered; the folder stays.
TEST_F(FileWindowTest, AFolderPathThatWouldNotFitIsRefused) {
  // 9 characters of "textures\" plus 123 pairs of ".\" make exactly 255. Adding "stone\" (6
  // characters) would give 261, past the 260 limit.
  std::string deep = "textures\\";
  while (deep.size() < 255) deep += ".\\";  // 255 characters, still the textures folder
  ASSERT_TRUE(OpenSave(deep.c_str(), &accepted));
  EXPECT_EQ(Names(kSave), (Strings{"..", "stone", "README", "sky", "wall"}));
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"a clicked folder", [&] { ClickRow(kSave, "stone"); }},
      {"a path handed to Show",
       [&] {
         Fire(Widget(kSave, "/Cancel"), CEGUI::PushButton::EventClicked);
         // The window is cancelled first, since a show is refused while one is up.
         ASSERT_TRUE(OpenSave((deep + "stone\\.\\x").c_str(), &accepted));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied for each case, so the warning found must come from that case.
    bench.log.entries.clear();
    c.act();
    EXPECT_EQ(Names(kSave), (Strings{"..", "stone", "README", "sky", "wall"}));
    EXPECT_NE(bench.Errors().find("WARNING - Folder Path Too Long"), std::string::npos)
        << bench.Errors();
  }
  ClickRow(kSave, "wall");
  Fire(Widget(kSave, "/Save"), CEGUI::PushButton::EventClicked);
  // The accepted path is the whole deep folder text plus the file name.
  EXPECT_EQ(accepted.paths, Strings{deep + "wall.dds"});
}

TEST_F(FileWindowTest, TheLoadWindowListsTheDrivesAndOpensAtItsFoldersDrive) {
  std::filesystem::create_directories(folder / "c");
  folder.Write("e/game/runtime/level.zks", "z");
  // Drive letters are set as 'c' and 'E' but listed as "C:" and "E:".
  ASSERT_TRUE(ZkSetDriveFolder('c', (folder / "c").c_str()));
  ASSERT_TRUE(ZkSetDriveFolder('E', (folder / "e").c_str()));
  // The window opens at the drive named in the path, with that drive selected, and lists its root.
  ASSERT_TRUE(bench.console->OpenLoadWindow("E:\\game\\runtime\\level.zks", nullptr, 0, RecordPath,
                                            &accepted));
  auto* disks = static_cast<CEGUI::Listbox*>(Widget(kLoad, "/DisksList"));
  ASSERT_EQ(disks->getItemCount(), 2u);
  EXPECT_EQ(disks->getListboxItemFromIndex(0)->getText(), "C:");
  EXPECT_EQ(disks->getListboxItemFromIndex(1)->getText(), "E:");
  EXPECT_TRUE(disks->getListboxItemFromIndex(1)->isSelected());
  EXPECT_EQ(Names(kLoad), Strings{"game"}) << "the drive's root, with no parent row";

  // Selecting C: lists C's empty folder and clears the E: selection.
  disks->setItemSelectState(size_t{0}, true);  // the user chooses C:
  EXPECT_TRUE(Names(kLoad).empty());
  EXPECT_FALSE(disks->getListboxItemFromIndex(1)->isSelected());
}

TEST_F(FileWindowTest, WithoutDrivesTheLoadWindowSelectsNothingAndListsItsFolder) {
  // With no drive folders set, the list is empty and the window falls back to the engine folder,
  // which has a ".." row.
  ASSERT_TRUE(bench.console->OpenLoadWindow(nullptr, nullptr, 0, RecordPath, &accepted));
  auto* disks = static_cast<CEGUI::Listbox*>(Widget(kLoad, "/DisksList"));
  EXPECT_EQ(disks->getItemCount(), 0u);
  EXPECT_EQ(Names(kLoad), (Strings{"..", "engine"}));
}

TEST(FileWindowNamesTest, ExtensionsAndFileNames) {
  struct Case {
    const char* name;
    const char* extension;  // null: none
    const char* file;
  };
  const Case cases[] = {{"wall.dds", "dds", "wall.dds"},
                        {"textures\\wall.dds", "dds", "wall.dds"},
                        {"my.folder\\README", nullptr, "README"},
                        {"/bin/engine.", "", "engine."},
                        {"plain", nullptr, "plain"},
                        {"a/b\\c.tar.gz", "gz", "c.tar.gz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The extension is the text after the last '.' of the final component. A dot only in a folder
    // name gives null, and a trailing dot gives an empty string. The file name is what follows the
    // last '/' or '\'.
    const char* extension = CFileWindow::FindExtension(c.name);
    if (c.extension)
      EXPECT_STREQ(extension, c.extension);
    else
      EXPECT_EQ(extension, nullptr);
    EXPECT_STREQ(CFileWindow::FindFileName(c.name), c.file);
  }
}

}  // namespace
