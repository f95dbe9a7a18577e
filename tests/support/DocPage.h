#pragma once
// A page of docs/ as the tests that keep its tables in step with the code read it. A table is
// named by a marker line before it:
//   <!-- table: NAME -->     a table written by hand whose first columns the test checks;
//   <!-- generated: NAME --> ... <!-- end: NAME -->
//                            a block the test writes itself. With ZK_WRITE_DOCS set in the
//                            environment the test rewrites the block in the source tree instead
//                            of comparing it (review the difference before committing it).
#include <string>
#include <vector>

#include <gtest/gtest.h>

class DocPage {
 public:
  using Row = std::vector<std::string>;

  // `name` is the page's file name below docs/ of the source tree.
  explicit DocPage(const std::string& name);

  // The body rows of the table after the marker of `table`, each cell trimmed and stripped of
  // the backquotes around it; empty when the page or the marker is missing.
  std::vector<Row> Table(const std::string& table) const;
  // The first `columns` cells of every row of `table`.
  std::vector<Row> Columns(const std::string& table, size_t columns) const;
  // The lines of the fenced block after the marker "<!-- example: NAME -->"; empty when the
  // marker is missing.
  std::string Example(const std::string& name) const;

  // The generated block `block` holds exactly `text` (whole lines), or, with ZK_WRITE_DOCS set,
  // is rewritten to hold it.
  ::testing::AssertionResult HoldsGenerated(const std::string& block, const std::string& text);

  const std::string& Text() const { return m_text; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::string m_text;
};

// Rows as the lines a reader would paste into the page, for failure messages.
std::string DocRowsText(const std::vector<DocPage::Row>& rows);
// The text of one file of the source tree (path relative to its root); empty when missing.
std::string ReadSourceFile(const std::string& relativePath);
// Every file below `folder` of the source tree whose name ends with one of `extensions`,
// relative to the root and sorted.
std::vector<std::string> SourceFiles(const std::string& folder,
                                     const std::vector<std::string>& extensions);
