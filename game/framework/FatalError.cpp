#include "framework/FatalError.h"

#include <windows.h>

#include "framework/Logger.h"

void geErrorBox(const char* szTitle, const char* szText) {
  MessageBoxA(nullptr, szText, szTitle, MB_OK);
}

void geFatalError(const char* szTitle, const char* szText, UINT uExitCode) {
  // Lines held until the settings were read say why the program ends: they are written.
  geCLogger::ReleaseLines(true);
  geErrorBox(szTitle, szText);
  ExitProcess(uExitCode);
}
