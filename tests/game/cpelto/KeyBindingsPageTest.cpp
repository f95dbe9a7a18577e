// docs/content.md lists the key bindings with their defaults as the game's table holds them.
#include <gtest/gtest.h>

#include <string>

#include "DocPage.h"
#include "cpelto/KeyBindings.h"

namespace {

TEST(KeyBindingsPage, ListsEveryBindingWithItsDefault) {
  std::vector<DocPage::Row> bindings;
  for (const KeyBindingEntry& entry : kKeyBindingEntries)
    bindings.push_back({entry.szName, std::to_string(entry.dwDefault)});
  const std::vector<DocPage::Row> listed = DocPage("content.md").Columns("key-bindings", 2);
  EXPECT_EQ(listed, bindings) << "the game's bindings:\n" << DocRowsText(bindings);
}

}  // namespace
