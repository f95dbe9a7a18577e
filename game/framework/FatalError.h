#pragma once
// The game's error boxes: no owner, an OK button. The fatal one then ends the process with the
// exit code, 1 unless the caller names another. Callers log their reason first.
#include <windef.h>

// For a mistake the game goes on from: shows the box (without a display its text goes to
// standard error and the game goes on at once).
void geErrorBox(const char* szTitle, const char* szText);
[[noreturn]] void geFatalError(const char* szTitle, const char* szText, UINT uExitCode = 1);
