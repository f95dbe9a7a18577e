#include "framework/Logger.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/FileExists.h"
#include "framework/FullPath.h"
#include "zkplatform/ZkPaths.h"

namespace {

// Declared before the global loggers so that it outlives them: their destructors still log.
std::mutex g_logLock;
std::atomic<bool> g_bLoggingEnabled{true};
bool g_bFirstWrite = true;  // guarded by g_logLock

// A write made while lines are held: where it goes, what it is, and whether it empties the file.
struct SHeldWrite {
  std::string strFile;
  std::string strText;
  bool bFirst;
};
bool g_bHolding = false;               // guarded by g_logLock
std::vector<SHeldWrite> g_vHeldWrites;  // guarded by g_logLock

std::set<std::string> g_setUnwritable;  // guarded by g_logLock

// Said once a file on standard error: a log that cannot be written (a read-only data folder)
// would leave an earlier run's file looking like this run's.
void SayUnwritable(const char* szFile, int nError) {
  if (!g_setUnwritable.insert(geFullPath(szFile)).second) return;
  std::fprintf(stderr,
               "WARNING: can't write the log '%s' (%s), so this run's lines of it are lost; a "
               "file there is an earlier run's\n",
               szFile, geFileError(szFile, nError).c_str());
}

void WriteToFile(const char* szFile, const char* szText, size_t uLength, bool bFirst) {
  FILE* file = ZkFileOpen(szFile, bFirst ? "w" : "a+");
  if (!file) {
    SayUnwritable(szFile, errno);  // the line is lost; nothing else is affected
    return;
  }
  fwrite(szText, 1, uLength, file);
  fclose(file);
}

// The runtime's asctime form ("Thu May 26 12:34:56 2005\n"), from the platform's local time.
std::string LocalTimeText() {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[64];
  snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[now.wDayOfWeek % 7],
           kMonths[(now.wMonth + 11) % 12], int{now.wDay}, int{now.wHour}, int{now.wMinute},
           int{now.wSecond}, int{now.wYear});
  return text;
}

}  // namespace

geCLogger g_GameLogger("GameEngine.log");
geCLogger g_ScriptLogger("AngelScript.log");

geCLogger::geCLogger(const char* szFileName) { SetFileName(szFileName); }

geCLogger::~geCLogger() { Log("\n-----------> Closed on %s\n", LocalTimeText().c_str()); }

void geCLogger::SetFileName(const char* szFileName) {
  snprintf(m_szFileName, sizeof m_szFileName, "%s", szFileName ? szFileName : "");
}

bool geFormatText(std::string& strText, const char* szFormat, va_list args) {
  va_list again;
  va_copy(again, args);
  const int nLength = vsnprintf(nullptr, 0, szFormat, again);
  va_end(again);
  if (nLength < 0) return false;
  strText.resize(static_cast<size_t>(nLength));
  vsnprintf(strText.data(), strText.size() + 1, szFormat, args);
  return true;
}

void geCLogger::Log(const char* szFormat, ...) {
  if (!g_bLoggingEnabled.load(std::memory_order_relaxed) || !szFormat) return;

  // Formatted before the lock is taken; a line of any length is written whole.
  std::string strText;
  va_list args;
  va_start(args, szFormat);
  const bool bFormatted = geFormatText(strText, szFormat, args);
  va_end(args);
  if (!bFormatted) return;

  std::lock_guard<std::mutex> hold(g_logLock);
  const bool bFirst = g_bFirstWrite;
  g_bFirstWrite = false;
  if (g_bHolding)
    g_vHeldWrites.push_back({m_szFileName, std::move(strText), bFirst});
  else
    WriteToFile(m_szFileName, strText.data(), strText.size(), bFirst);
}

void geCLogger::SetLoggingEnabled(bool bEnabled) { g_bLoggingEnabled = bEnabled; }

bool geCLogger::IsLoggingEnabled() { return g_bLoggingEnabled; }

void geCLogger::SetFirstWrite(bool bFirstWrite) {
  std::lock_guard<std::mutex> hold(g_logLock);
  g_bFirstWrite = bFirstWrite;
}

void geCLogger::HoldLines() {
  std::lock_guard<std::mutex> hold(g_logLock);
  g_bHolding = true;
}

void geCLogger::ReleaseLines(bool bWrite) {
  std::lock_guard<std::mutex> hold(g_logLock);
  g_bHolding = false;
  if (bWrite)
    for (const SHeldWrite& held : g_vHeldWrites)
      WriteToFile(held.strFile.c_str(), held.strText.data(), held.strText.size(), held.bFirst);
  g_vHeldWrites.clear();
}
