// docs/shading-language.md against the compiler: its command table lists the keywords in the
// order the compiler tries them, and its table of value sources is written from the sources'
// names, with the variable types that compile with each.
#include <string>
#include <vector>

#include "DocPage.h"
#include "ShaderFixture.h"
#include "shaders/ShaderLineTable.h"
#include "shaders/ShaderValueSource.h"

namespace {

using ShadingLanguagePage = ShaderFixture;

TEST_F(ShadingLanguagePage, CommandTableListsTheKeywordsInTheOrderTheCompilerTriesThem) {
  std::vector<DocPage::Row> expected;
  for (const ShaderKeyword& keyword : CShaderLineTable::Engine().Entries())
    if (keyword.szKeyword[0] != '\0') expected.push_back({keyword.szKeyword});
  const std::vector<DocPage::Row> listed = DocPage("shading-language.md").Columns("shader-commands", 1);
  EXPECT_EQ(listed, expected) << "the keywords in the compiler's order:\n" << DocRowsText(expected);
}

TEST_F(ShadingLanguagePage, ReservedKeywordsAreMarkedReserved) {
  const std::vector<DocPage::Row> rows = DocPage("shading-language.md").Table("shader-commands");
  for (const DocPage::Row& row : rows) {
    ASSERT_EQ(row.size(), 3u) << DocRowsText({row});
    const ShaderKeyword& keyword = CShaderLineTable::Engine().Find(row[0].c_str());
    EXPECT_EQ(row[2].rfind("reserved", 0) == 0, keyword.bNotImplemented) << row[0];
  }
}

// Each name with the declared types that hold it, found by compiling a declaration of each type.
TEST_F(ShadingLanguagePage, ValueSourceTableIsWrittenFromTheSourcesNames) {
  const char* const types[] = {"FLOAT", "DWORD", "VECTOR", "MATRIX", "TEXTURE", "MATERIAL", "TABLE"};
  Library();
  std::string table = "| value | variable types |\n|---|---|\n";
  int file = 0;
  for (const std::string& name : CShaderValueSource::ValueNames()) {
    std::string holders;
    for (const char* type : types) {
      const std::string path = "v" + std::to_string(file++) + ".ssh";
      folder.Write(path, Technique(Pass("MAIN", std::string(type) + " V = " + name + "\n")));
      if (Compile(path.c_str()) == nullptr) continue;
      holders += (holders.empty() ? "" : ", ") + std::string(type);
    }
    EXPECT_FALSE(holders.empty()) << name << " compiles with no type";
    table += "| `" + name + "` | " + holders + " |\n";
  }
  DocPage page("shading-language.md");
  EXPECT_TRUE(page.HoldsGenerated("value-sources", table));
}

}  // namespace
