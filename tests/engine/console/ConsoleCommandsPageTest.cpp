// docs/scripting.md lists the console's commands as the console registers them, in order.
#include <gtest/gtest.h>

#include "ConsoleBench.h"
#include "DocPage.h"

namespace {

TEST(ConsoleCommandsPage, ListsTheRegisteredCommandsInOrder) {
  ConsoleBench bench;
  ASSERT_TRUE(bench.started) << bench.Errors();
  std::vector<DocPage::Row> registered;
  for (UINT i = 0; i < bench.console->GetFunctionCount(); ++i)
    registered.push_back({bench.console->GetFunction(i)->szDeclaration});
  ASSERT_FALSE(registered.empty());
  const std::vector<DocPage::Row> listed = DocPage("scripting.md").Columns("console-commands", 1);
  EXPECT_EQ(listed, registered) << "the console registers:\n" << DocRowsText(registered);
}

}  // namespace
