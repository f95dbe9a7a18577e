// The README and the pages of docs/ as a newcomer follows them after a build: every build/...
// path they name, in prose or in a command, lies in the build folder; every path of the tree they
// name in backquotes lies in the tree; and every game file name in backquotes (backslashed, as the
// game writes them) lies in the game's data folder, in the folder the data archive is packed from
// or among the shader files. A name with a placeholder in capitals (NAME, TARGET) names no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "DocPage.h"

namespace {

namespace fs = std::filesystem;

struct Excluded {
  const char* prefix;
  const char* reason;
};

// Paths the pages name that a build does not make, each with why.
constexpr Excluded kNotMadeByABuild[] = {
    {"build/play/", "written by scripts/play's session"},
    {"build/e2e-failures/", "written when a whole-game test fails"},
    {"build/bin/runtime/override.zk", "written by the developer who unlocks the console"},
    {"game\\config\\keybindings.xml", "written with the defaults at the game's first start"},
    {"psh\\", "a shader file's programs, in the folder of each shader file"},
    {"vsh\\", "a shader file's programs, in the folder of each shader file"},
};

struct Page {
  std::string name, text;
};

std::vector<Page> Pages() {
  std::vector<Page> pages = {{"README.md", ReadSourceFile("README.md")}};
  for (const std::string& name : SourceFiles("docs", {".md"}))
    pages.push_back({name, ReadSourceFile(name)});
  return pages;
}

// The text without its fenced blocks, whose lines are no inline names.
std::string Prose(std::string text) {
  for (size_t open; (open = text.find("```")) != std::string::npos;)
    text.erase(open, text.find("```", open + 3) + 3 - open);
  return text;
}

bool HasPlaceholder(const std::string& path) {
  static const std::regex placeholder("(^|[/\\\\])[A-Z][A-Z_]+([/\\\\.]|$)");
  return std::regex_search(path, placeholder);
}

const Excluded* ExclusionOf(const std::string& path) {
  for (const Excluded& excluded : kNotMadeByABuild)
    if (path.rfind(excluded.prefix, 0) == 0) return &excluded;
  return nullptr;
}

// `relative` below `root`, each component matched without regard to case as the game's file
// system matches it; empty when there is none.
fs::path FindIgnoringCase(const fs::path& root, const fs::path& relative) {
  fs::path found = root;
  for (const fs::path& part : relative) {
    if (part.empty()) continue;
    std::string wanted = part.string();
    std::transform(wanted.begin(), wanted.end(), wanted.begin(), ::tolower);
    std::error_code error;
    bool matched = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(found, error)) {
      std::string name = entry.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(), ::tolower);
      if (name == wanted) {
        found = entry.path();
        matched = true;
        break;
      }
    }
    if (!matched) return {};
  }
  return found;
}

class DocPaths : public testing::Test {
 protected:
  const fs::path source = fs::path(DocPage("content.md").Path()).parent_path().parent_path();
  const fs::path build = fs::path(ZK_PROGRAM_FOLDER).parent_path();
  int checked = 0;

  void Check(const Page& page, const std::string& path, bool found, const fs::path& where) {
    if (const Excluded* excluded = ExclusionOf(path)) {
      SUCCEED() << path << " is not checked: " << excluded->reason;
      return;
    }
    EXPECT_TRUE(found) << page.name << " names " << path << ", which is not at " << where;
    ++checked;
  }
};

TEST_F(DocPaths, EveryPathThePagesNameExistsAfterABuild) {
  const std::vector<std::string> treeFolders = {"bench", "docs",    "engine", "game", "platform",
                                                "runtime", "scripts", "tests", "tools"};
  // build/ anywhere but inside a longer name (build-asan/ is another build's folder).
  const std::regex buildPath("(^|[^A-Za-z0-9_./-])(build/[A-Za-z0-9_./-]*)");
  const std::regex quoted("`([^` \"]*[/\\\\][^` \"]*)`");
  for (const Page& page : Pages()) {
    ASSERT_FALSE(page.text.empty()) << page.name;
    for (std::sregex_iterator it(page.text.begin(), page.text.end(), buildPath), end; it != end;
         ++it) {
      std::string path = (*it)[2];
      while (!path.empty() && (path.back() == '.' || path.back() == ',')) path.pop_back();
      if (HasPlaceholder(path)) continue;
      const fs::path where = build / path.substr(6);
      Check(page, path, fs::exists(where), where);
    }
    const std::string prose = Prose(page.text);
    for (std::sregex_iterator it(prose.begin(), prose.end(), quoted), end; it != end; ++it) {
      std::string path = (*it)[1];
      if (HasPlaceholder(path) || path.rfind("build", 0) == 0) continue;
      if (path.find('\\') != std::string::npos) {
        // The game's names: at least one named folder or file, in any letter case.
        if (path.find_first_not_of('\\') == std::string::npos) continue;
        std::string slashed = path;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        bool found = false;
        for (const fs::path& root : {build / "bin/runtime", build / "tools/vge", build / "shaders"})
          found = found || !FindIgnoringCase(root, slashed).empty();
        Check(page, path, found, "build/bin/runtime, build/tools/vge or build/shaders");
        continue;
      }
      const std::string first = path.substr(0, path.find('/'));
      if (std::find(treeFolders.begin(), treeFolders.end(), first) == treeFolders.end()) continue;
      Check(page, path, fs::exists(source / path), source / path);
    }
  }
  // The README's and the pages' paths are many; a handful would mean the patterns miss them.
  EXPECT_GE(checked, 100);
}

}  // namespace
