#pragma once
// The bytes of a file, read whole, for tests that check what was written; empty when the file
// is missing or unreadable.
#include <string>

std::string ReadFileText(const std::string& path);
