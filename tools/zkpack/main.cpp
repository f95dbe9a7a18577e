// zkpack FOLDER ARCHIVE [PASSWORD]
#include <cstdio>
#include <cstring>
#include <exception>

#include "FolderPacker.h"

namespace {

const char kUsage[] =
    "usage: zkpack FOLDER ARCHIVE [PASSWORD]\n"
    "\n"
    "Packs every file below FOLDER into the ZIP archive ARCHIVE, members named by their path\n"
    "inside FOLDER and added in sorted order, encrypted with PASSWORD when one is given. The\n"
    "same folder always gives the same bytes; an empty folder is refused, and an archive that\n"
    "cannot be written leaves the earlier one as it was.\n"
    "\n"
    "  -h, --help  in place of FOLDER or ARCHIVE, prints this and nothing else; as PASSWORD,\n"
    "              which may begin with anything, it is packed with.\n";

bool IsHelp(const char* argument) {
  return std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Options stand only where FOLDER and ARCHIVE do: a password may start with anything, "--help"
  // and "-h" included, and is packed with, not taken for an option.
  constexpr int kOptionPlaces = 3;
  for (int i = 1; i < argc && i < kOptionPlaces; ++i) {
    if (IsHelp(argv[i])) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // A misspelt option would be packed as a folder or written as an archive.
  const char* option = nullptr;
  for (int i = 1; i < argc && i < kOptionPlaces; ++i)
    if (argv[i][0] == '-' && argv[i][1] != '\0') option = argv[i];
  if (option) std::fprintf(stderr, "zkpack: unknown option %s\n", option);
  if (option || (argc != 3 && argc != 4)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    FolderPacker(argv[1]).Pack(argv[2], argc == 4 ? argv[3] : "");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zkpack: %s\n", e.what());
    return 1;
  }
  return 0;
}
