/*
 * Reads a file whole, in binary mode, into a string.
 */
#include "FileText.h"

#include <fstream>
#include <sstream>

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
