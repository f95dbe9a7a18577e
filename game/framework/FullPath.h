#pragma once
// Where a game path lies on this machine, for a message the user follows to the file: the
// platform's mapping made absolute, or the path as given when that cannot be said.
#include <string>

std::string geFullPath(const char* szGamePath);
