/*
 * Tests the platform's shell folder lookups, registry, wallpaper setting and COM creation through
 * their Win32 entry points. ScopedEnvironment sets the XDG and HOME variables that the folder and
 * registry code read, and each path points into a TempDir. The RegistryTest fixture aims
 * XDG_CONFIG_HOME at its own temp dir in SetUp, so every registry test starts with no registry
 * file at zkplatform/registry. Each test acts through the Reg* calls, checks their return codes,
 * then reads the saved file back with ReadFile. Calls within a test depend on the files and keys
 * that earlier calls made, so their order matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "shlobj.h"
#include "windows.h"
#include "zktest/ZkTestMedia.h"

namespace {

// Reads the whole file in binary mode, so bytes such as '\r' come back unchanged. If the file
// cannot be opened, nothing is inserted and the result is an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Only the home folder exists at first. This lets the test tell a plain lookup apart from one with
// CSIDL_FLAG_CREATE.
TEST(ShellTest, FoldersFollowTheXdgBaseDirectories) {
  TempDir dir;
  ScopedEnvironment env;
  env.Set("HOME", dir / "home");
  env.Set("XDG_DATA_HOME", dir / "data");
  env.Set("XDG_CONFIG_HOME", dir / "config");
  std::filesystem::create_directories(dir / "home");
  // This buffer receives every result. The over-long case later checks that it is emptied on
  // failure rather than keeping the previous path.
  char path[MAX_PATH];

  // A missing folder is found only when it may be created.
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  // With CSIDL_FLAG_CREATE the same lookup succeeds and the folder is made on disk.
  // CSIDL_LOCAL_APPDATA follows XDG_DATA_HOME.
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path),
            S_OK);
  EXPECT_EQ(std::string(path), dir / "data");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
  // CSIDL_APPDATA follows XDG_CONFIG_HOME.
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), dir / "config");

  // Documents: the user's documents folder when the config folder names one, else home.
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
  // With no user-dirs.dirs in the config folder yet, documents resolves to HOME itself.
  EXPECT_EQ(std::string(path), dir / "home");
  // The '#' line must be skipped. The quoted value has $HOME expanded, giving dir/home/Dokumente.
  // That folder does not exist yet, which is why the next lookup passes CSIDL_FLAG_CREATE.
  dir.Write("config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), dir / "home/Dokumente");

  // A relative or empty variable does not count: the default under home applies.
  env.Set("XDG_DATA_HOME", "relative/data");
  // "relative/data" has no leading '/', so it is ignored and the result is $HOME/.local/share.
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path),
            S_OK);
  EXPECT_EQ(std::string(path), dir / "home/.local/share");
  // An empty value is treated as unset: $HOME/.config.
  env.Set("XDG_CONFIG_HOME", "");
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), dir / "home/.config");

  // Too long for the caller's buffer, and a folder that is not offered.
  env.Set("XDG_DATA_HOME", dir / std::string(MAX_PATH, 'x'));
  // The data path is the temp dir plus MAX_PATH 'x' characters, which cannot fit in a MAX_PATH
  // buffer with its terminator. The lookup gives E_FAIL, and path[0] is zeroed even though it held
  // dir/home/.config from the last call.
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path),
            E_FAIL);
  EXPECT_EQ(path[0], '\0');
  // This CSIDL is not among those mapped, so the result is E_INVALIDARG rather than a not-found
  // code.
  EXPECT_EQ(SHGetFolderPathA(nullptr, 0x0024 /* windows folder */, nullptr, 0, path), E_INVALIDARG);
}

// Gives every registry test a private config home, so RegistryFile() starts out absent. Members
// are destroyed in reverse order of declaration, so m_env goes before m_dir.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { m_env.Set("XDG_CONFIG_HOME", m_dir.Path()); }
  // The file each save writes. Tests read it back to check the saved text.
  std::string RegistryFile() const { return m_dir / "zkplatform/registry"; }

  TempDir m_dir;
  ScopedEnvironment m_env;
};

// Users keep their settings private and their configuration files as links into a folder of
// their own: a save keeps both.
TEST_F(RegistryTest, TheFileStaysPrivateAndALinkStaysALink) {
  // Sets up a user's existing file with one key and owner-only mode 0600. The registry path is a
  // symlink to it.
  m_dir.Write("dotfiles/registry", "[HKEY_CURRENT_USER\\Software\\Old]\n");
  const std::string kept = m_dir / "dotfiles/registry";
  ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
  std::filesystem::create_directories(m_dir / "zkplatform");
  std::filesystem::create_symlink(kept, RegistryFile());
  HKEY key = nullptr;
  // Creating a key and setting a value makes a save. The checks after the close show that the save
  // wrote through the link and left it a symlink, that the old key survived, and that the mode is
  // still owner read and write only.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The REG_SZ is one byte with no terminator, the same form used in the next test.
  ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_SZ, reinterpret_cast<const BYTE*>("7"), 1),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(std::filesystem::is_symlink(RegistryFile()));
  const std::string text = ReadFile(kept);
  EXPECT_NE(text.find("Software\\Old"), std::string::npos) << text;
  EXPECT_NE(text.find("Count="), std::string::npos) << text;
  EXPECT_EQ(std::filesystem::status(kept).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(RegistryTest, ValuesAreWrittenAndReadBackAcrossOpens) {
  // The explicit length of 8 keeps the embedded NUL. The bytes include '=', brackets, '%' and
  // newlines, which appear as syntax in the registry file, so the value must round-trip without
  // breaking a line.
  const std::string binary("\0\n%=[]\xFF\r", 8);
  // A value name containing '=', brackets, spaces and non-ASCII UTF-8 bytes must also round-trip.
  const std::string oddName = "a=b [c] \xC3\xA9";
  const DWORD number = 0xDEADBEEF;
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  // First creation reports REG_CREATED_NEW_KEY. The same call further down reports
  // REG_OPENED_EXISTING_KEY.
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // As the wallpaper setter stores them: one byte, no terminator.
  ASSERT_EQ(RegSetValueExA(key, "TileWallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 1),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "WallpaperStyle", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 1),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, oddName.c_str(), 0, REG_BINARY,
                           reinterpret_cast<const BYTE*>(binary.data()),
                           static_cast<DWORD>(binary.size())),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            ERROR_SUCCESS);
  // This name differs from "Number" only in letter case. It replaces that value, and the name
  // stays as first written, as the file checks below show.
  ASSERT_EQ(RegSetValueExA(key, "NUMBER", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Closing the key has already saved, so the file exists.
  EXPECT_TRUE(std::filesystem::exists(RegistryFile()));

  // Opened again, in another letter case.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "control panel\\DESKTOP", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // Each case has the name to query, the type expected, and the exact bytes expected.
  // "tilewallpaper" is queried in lower case to show that value names ignore case. The DWORD's
  // expected bytes are its four bytes in memory.
  const struct {
    std::string name;
    DWORD type;
    std::string data;
  } cases[] = {
      {"tilewallpaper", REG_SZ, "0"},
      {"WallpaperStyle", REG_SZ, "1"},
      {oddName, REG_BINARY, binary},
      {"Number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4)},
  };
  for (const auto& c : cases) {
    DWORD type = 0, size = 0;
    // The first query passes null data to learn the type and size. The size must equal the stored
    // byte count, so the one-byte REG_SZ values come back as 1 with no terminator added.
    ASSERT_EQ(RegQueryValueExA(key, c.name.c_str(), nullptr, &type, nullptr, &size), ERROR_SUCCESS)
        << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    ASSERT_EQ(size, c.data.size()) << c.name;
    // The buffer is prefilled with '?', so any byte the second query leaves unwritten shows up in
    // the comparison.
    std::string data(size, '?');
    ASSERT_EQ(RegQueryValueExA(key, c.name.c_str(), nullptr, nullptr,
                               reinterpret_cast<BYTE*>(data.data()), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(data, c.data) << c.name;
  }
  const std::string file = ReadFile(RegistryFile());
  ASSERT_NE(file.find("Number="), std::string::npos) << file;
  // find equal to rfind means "Number=" appears exactly once.
  EXPECT_EQ(file.find("Number="), file.rfind("Number=")) << "set twice: replaced, not added\n"
                                                         << file;
  EXPECT_EQ(file.find("NUMBER="), std::string::npos) << "keeps the name it was made with\n" << file;
  RegCloseKey(key);

  // RegCreateKeyExA on a key that exists opens it and reports that through disposition.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_READ,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);
  // The key above was made with it.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, MisuseGetsItsErrorCode) {
  // A non-null sentinel shows that the failed open sets the handle to nullptr.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Missing", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  // A key created with only KEY_READ refuses writes. Since the write failed, the value still does
  // not exist.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Game", 0, nullptr, 0, KEY_READ, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
            ERROR_ACCESS_DENIED);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  // With KEY_WRITE the roles flip: writing works and reading is denied. Null data with a nonzero
  // size is rejected as a bad parameter.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Game", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  // Six bytes: "hello" plus its terminator.
  ASSERT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 6),
            ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, nullptr, 6), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Game", 0, KEY_READ, &key), ERROR_SUCCESS);
  // A 3-byte buffer is too small for the 6 stored bytes. The query gives ERROR_MORE_DATA and
  // rewrites size to 6.
  char small[3] = {};
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u) << "the size needed";
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A second close of the same handle, and any later use of it, give ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

// The file is seeded with three damaged lines: a line before any key header, a value whose data
// has a bad '%' escape, and an unterminated key header. The good value still reads, and after a
// save all three damaged lines are still in the file word for word.
TEST_F(RegistryTest, DamagedLinesAreKeptAndTheRestStillReads) {
  m_dir.Write("zkplatform/registry",
              "stray line before any "
              "key\n[HKEY_CURRENT_USER\\A]\nkept=1:ok\nbroken=x:%G1\n[unterminated\n");
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  char data[8] = {};
  DWORD size = sizeof data;
  // "kept=1:ok" comes back as the two bytes "ok", so size becomes 2. The REG_SZ value "new" added
  // below is saved as "added=1:new".
  ASSERT_EQ(RegQueryValueExA(key, "kept", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::string(data, size), "ok");
  ASSERT_EQ(RegSetValueExA(key, "added", 0, REG_SZ, reinterpret_cast<const BYTE*>("new"), 3),
            ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string file = ReadFile(RegistryFile());
  for (const char* line :
       {"stray line before any key", "broken=x:%G1", "[unterminated", "kept=1:ok", "added=1:new"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
}

// Setting the wallpaper records the path for ZkTestLastWallpaper and stores it under Control
// Panel\Desktop, where SPI_GETDESKWALLPAPER reads it. The image file is never created, so no image
// is needed on disk. The reset at the end leaves the record empty for any later test.
TEST_F(RegistryTest, WallpaperIsRecordedNotApplied) {
  ZkTestResetWallpaper();
  EXPECT_STREQ(ZkTestLastWallpaper(), "");
  std::string wallpaper = m_dir / "CyberPelto/wall.bmp";
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, wallpaper.data(),
                                    SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE));
  EXPECT_EQ(std::string(ZkTestLastWallpaper()), wallpaper);
  char current[MAX_PATH] = {};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof current, current, 0));
  EXPECT_EQ(std::string(current), wallpaper);
  // Kept where Windows keeps it.
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD size = sizeof current;
  ASSERT_EQ(
      RegQueryValueExA(key, "Wallpaper", nullptr, nullptr, reinterpret_cast<BYTE*>(current), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(std::string(current), wallpaper);
  RegCloseKey(key);
  // An action the platform does not handle returns FALSE.
  EXPECT_FALSE(SystemParametersInfoA(0x0001 /* SPI_GETBEEP */, 0, nullptr, 0));
  ZkTestResetWallpaper();
}

// The first CoInitialize gives S_OK and the second S_FALSE. Each needs its own CoUninitialize,
// hence the two calls at the end.
TEST(ShellTest, ActiveDesktopCannotBeCreated) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  // A non-null sentinel shows that the failed creation sets the out pointer to nullptr.
  IActiveDesktop* desktop = reinterpret_cast<IActiveDesktop*>(1);
  // Quietly, as an unregistered class fails: the game's own log says what it goes without.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(CoCreateInstance(CLSID_ActiveDesktop, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveDesktop,
                             reinterpret_cast<void**>(&desktop)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(desktop, nullptr);
  // A null out pointer is refused with E_POINTER, not REGDB_E_CLASSNOTREG.
  EXPECT_EQ(CoCreateInstance(CLSID_ActiveDesktop, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveDesktop,
                             nullptr),
            E_POINTER);
  CoUninitialize();
  CoUninitialize();
}

}  // namespace
