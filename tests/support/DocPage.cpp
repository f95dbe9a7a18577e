/*
 * Reads one Markdown page under ZK_SOURCE_DIR/docs into memory and finds blocks in it by
 * HTML-comment markers: tables ("table: name"), fenced examples ("example: name") and generated
 * blocks ("generated: name" to "end: name"). Tables are split into trimmed cells, with the header
 * and rule lines dropped. HoldsGenerated compares a generated block with text the code produced;
 * when ZK_WRITE_DOCS is set it rewrites the page file and the in-memory text instead. Free helpers
 * turn rows back into table text and list source files.
 */
#include "DocPage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileText.h"

namespace fs = std::filesystem;

namespace {

// Trims spaces and tabs, then drops one pair of enclosing backquotes, so " `x` " becomes "x"; an
// all-blank cell becomes "".
std::string Trimmed(const std::string& cell) {
  size_t first = cell.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = cell.find_last_not_of(" \t");
  std::string trimmed = cell.substr(first, last - first + 1);
  if (trimmed.size() >= 2 && trimmed.front() == '`' && trimmed.back() == '`')
    trimmed = trimmed.substr(1, trimmed.size() - 2);
  return trimmed;
}

// The cells of a table line "| a | b |"; a bar inside backquotes belongs to its cell.
DocPage::Row Cells(const std::string& line) {
  DocPage::Row cells;
  std::string cell;
  bool quoted = false;
  // Starts at 1 to skip the leading bar. Cells are pushed only at a bar, so any text after the
  // last bar is dropped. For example, "| a | `b|c` |" gives "a" and "b|c".
  for (size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '`') quoted = !quoted;
    if (c == '|' && !quoted) {
      cells.push_back(Trimmed(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  return cells;
}

// A rule line such as "|---|:-:|" has only non-empty cells made of '-', ':' and spaces.
bool IsRule(const DocPage::Row& cells) {
  return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
           return !cell.empty() && cell.find_first_not_of("-: ") == std::string::npos;
         });
}

}  // namespace

// The page is read whole when it is built; later lookups search m_text.
DocPage::DocPage(const std::string& name)
    : m_path(std::string(ZK_SOURCE_DIR) + "/docs/" + name), m_text(ReadFileText(m_path)) {}

std::vector<DocPage::Row> DocPage::Table(const std::string& table) const {
  std::vector<Row> rows;
  // The marker must end its line, since the newline is part of the search text.
  const std::string marker = "<!-- table: " + table + " -->\n";
  const size_t start = m_text.find(marker);
  if (start == std::string::npos) return rows;
  std::istringstream lines(m_text.substr(start + marker.size()));
  bool inTable = false, header = true;
  for (std::string line; std::getline(lines, line);) {
    // Lines before the table are skipped, and the first non-table line after it ends the table.
    if (line.empty() || line[0] != '|') {
      if (inTable) break;
      continue;
    }
    inTable = true;
    Row cells = Cells(line);
    // The first bar line is the header and is always dropped; rule lines are dropped wherever they
    // appear.
    if (header) {
      header = false;  // the header line
      continue;
    }
    if (IsRule(cells)) continue;
    rows.push_back(cells);
  }
  return rows;
}

// Cuts longer rows down to `columns` and leaves shorter rows as they are.
std::vector<DocPage::Row> DocPage::Columns(const std::string& table, size_t columns) const {
  std::vector<Row> rows = Table(table);
  for (Row& row : rows)
    if (row.size() > columns) row.resize(columns);
  return rows;
}

// Returns the text between the first fence after the marker (from the line after it) and the next
// fence; it returns "" when there is no marker or no fence.
std::string DocPage::Example(const std::string& name) const {
  const size_t marker = m_text.find("<!-- example: " + name + " -->");
  if (marker == std::string::npos) return "";
  const size_t fence = m_text.find("```", marker);
  if (fence == std::string::npos) return "";
  const size_t first = m_text.find('\n', fence) + 1;
  return m_text.substr(first, m_text.find("```", first) - first);
}

::testing::AssertionResult DocPage::HoldsGenerated(const std::string& block,
                                                   const std::string& text) {
  // The block runs from just after the begin marker's line to the end marker. A missing begin or
  // end marker is a failure. With ZK_WRITE_DOCS set and the text differing, the page is rewritten
  // and the result is success.
  const std::string begin = "<!-- generated: " + block + " -->\n";
  const std::string end = "<!-- end: " + block + " -->";
  const size_t start = m_text.find(begin);
  // No end marker is searched for when the begin marker is absent, so both cases reach the failure
  // below.
  const size_t stop = start == std::string::npos ? start : m_text.find(end, start);
  if (stop == std::string::npos)
    return ::testing::AssertionFailure() << m_path << " has no block \"" << block << "\"";
  const size_t from = start + begin.size();
  const std::string kept = m_text.substr(from, stop - from);
  if (std::getenv("ZK_WRITE_DOCS") != nullptr && kept != text) {
    m_text.replace(from, stop - from, text);
    std::ofstream(m_path, std::ios::binary) << m_text;
    return ::testing::AssertionSuccess() << "rewrote " << block << " in " << m_path;
  }
  if (kept == text) return ::testing::AssertionSuccess();
  // The first line that differs says what changed.
  std::istringstream got(text), want(kept);
  std::string gotLine, wantLine;
  // Lines are counted from 1 within the block; running out of lines on one side counts as a
  // difference, shown as "(nothing)".
  for (int line = 1;; ++line) {
    const bool more = static_cast<bool>(std::getline(want, wantLine));
    const bool moreGot = static_cast<bool>(std::getline(got, gotLine));
    if (!more && !moreGot) break;
    if (!more || !moreGot || gotLine != wantLine)
      return ::testing::AssertionFailure()
             << m_path << ", block \"" << block << "\", line " << line << " of the block:\n  page: "
             << (more ? wantLine : "(nothing)") << "\n  code: " << (moreGot ? gotLine : "(nothing)")
             << "\nRewrite it with ZK_WRITE_DOCS=1 and review the difference.";
  }
  // Reached when every line matches but the texts differ, for example page text "a\n" against code
  // text "a", because getline splits both into the same lines.
  return ::testing::AssertionFailure() << m_path << ", block \"" << block << "\" differs";
}

// Writes each row as "| a | b |" with a newline, the form Cells reads back.
std::string DocRowsText(const std::vector<DocPage::Row>& rows) {
  std::string text;
  for (const DocPage::Row& row : rows) {
    text += "|";
    for (const std::string& cell : row) text += " " + cell + " |";
    text += "\n";
  }
  return text;
}

std::string ReadSourceFile(const std::string& relativePath) {
  return ReadFileText(std::string(ZK_SOURCE_DIR) + "/" + relativePath);
}

// Paths come back relative to ZK_SOURCE_DIR with forward slashes, sorted. A name is matched by its
// suffix, and `break` adds a file once even when several extensions match.
std::vector<std::string> SourceFiles(const std::string& folder,
                                     const std::vector<std::string>& extensions) {
  std::vector<std::string> files;
  const fs::path root(ZK_SOURCE_DIR);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    for (const std::string& extension : extensions)
      if (name.size() >= extension.size() &&
          name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
        files.push_back(fs::relative(entry.path(), root).generic_string());
        break;
      }
  }
  std::sort(files.begin(), files.end());
  return files;
}
