#pragma once
// The framework's file test: a file loose on disk (a game path, mapped by the platform), or,
// once the core and the engine exist, a file the engine's file system can open, which includes
// the members of mounted archives. A folder is not a file.
#include <string>

bool FileExists(const char* szPath);

// Why a file that lies on disk does not open for reading ("/full/path: Permission denied"), or
// "" when it opens, or when nothing lies there.
std::string geWhyUnreadable(const char* szPath);
// "/full/path: REASON" for a file the call failed on with the C library's error `nError`.
std::string geFileError(const char* szPath, int nError);
