// Shell folders, COM start-up and the recorded desktop wallpaper.
#include <filesystem>
#include <mutex>
#include <string>

#include "MediaLog.h"
#include "XdgFolders.h"
#include "shlobj.h"
#include "windows.h"
#include "zktest/ZkTestMedia.h"

namespace {

// Guards g_wallpaper, which SystemParametersInfoA and the two test calls share across threads.
std::mutex g_wallpaperLock;
std::string g_wallpaper;
// Counts, for each thread, the CoInitialize calls not yet matched by a CoUninitialize.
thread_local int t_comInitCount = 0;

}  // namespace

// Maps three CSIDL folders onto XDG folders after stripping the flag bits. With CSIDL_FLAG_CREATE,
// a missing folder is created. pszPath must hold MAX_PATH bytes, and it is emptied first so that
// every failure leaves an empty string.
HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath) {
  if (!pszPath) return E_INVALIDARG;
  pszPath[0] = '\0';
  std::string folder;
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_LOCAL_APPDATA:
      folder = CXdgFolders::DataHome();
      break;
    case CSIDL_APPDATA:
      folder = CXdgFolders::ConfigHome();
      break;
    case CSIDL_PERSONAL:
      folder = CXdgFolders::Documents();
      break;
    default:
      return E_INVALIDARG;
  }
  // Uses >= because the terminating null also needs one of the MAX_PATH bytes.
  if (folder.size() >= MAX_PATH) {
    ZkMediaLog("shell", "folder path longer than MAX_PATH: %s", folder.c_str());
    return E_FAIL;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    // Without the create flag, a missing folder is reported as file not found.
    if (!(csidl & CSIDL_FLAG_CREATE)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
      ZkMediaLog("shell", "cannot create folder %s", folder.c_str());
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
  }
  folder.copy(pszPath, folder.size());
  pszPath[folder.size()] = '\0';
  return S_OK;
}

// The first call on a thread returns S_OK and every later one returns S_FALSE. CoInitializeEx
// ignores its concurrency flags.
HRESULT CoInitialize(LPVOID) { return ++t_comInitCount == 1 ? S_OK : S_FALSE; }

HRESULT CoInitializeEx(LPVOID reserved, DWORD) { return CoInitialize(reserved); }

void CoUninitialize(void) {
  // Unmatched calls are ignored, so the count never drops below zero.
  if (t_comInitCount > 0) --t_comInitCount;
}

// No COM classes are offered: every creation fails as not registered, with *ppv set to null.
HRESULT CoCreateInstance(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  return REGDB_E_CLASSNOTREG;
}

// Only setting and getting the wallpaper are offered. Setting records the path (null records an
// empty one) and leaves the desktop as it is.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  if (uiAction == SPI_SETDESKWALLPAPER) {
    const std::string path = pvParam ? static_cast<const char*>(pvParam) : "";
    {
      std::lock_guard<std::mutex> guard(g_wallpaperLock);
      g_wallpaper = path;
    }
    ZkMediaLog("shell", "wallpaper request recorded, not applied to the desktop: '%s'",
               path.c_str());
    // A failed registry write does not change the TRUE result.
    if (fWinIni & SPIF_UPDATEINIFILE) {
      // As Windows does: the setting is kept in the user's registry.
      HKEY key;
      if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                          nullptr, &key, nullptr) == ERROR_SUCCESS) {
        // The size includes the terminating null, as REG_SZ data does.
        RegSetValueExA(key, "Wallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size() + 1));
        RegCloseKey(key);
      }
    }
    return TRUE;
  }
  if (uiAction == SPI_GETDESKWALLPAPER) {
    if (!pvParam || uiParam == 0) return FALSE;
    std::lock_guard<std::mutex> guard(g_wallpaperLock);
    // snprintf cuts the path to fit uiParam bytes, including the terminator.
    snprintf(static_cast<char*>(pvParam), uiParam, "%s", g_wallpaper.c_str());
    return TRUE;
  }
  ZkMediaLog("shell", "SystemParametersInfoA: action 0x%04X is not offered", uiAction);
  return FALSE;
}

// Each thread gets its own copy, and the returned pointer stays valid until that thread's next
// call.
const char* ZkTestLastWallpaper(void) {
  std::lock_guard<std::mutex> guard(g_wallpaperLock);
  // Copied out so the caller's pointer stays valid while the record changes.
  thread_local std::string copy;
  copy = g_wallpaper;
  return copy.c_str();
}

void ZkTestResetWallpaper(void) {
  std::lock_guard<std::mutex> guard(g_wallpaperLock);
  g_wallpaper.clear();
}
