// Every va_start (and va_copy) of the product's sources is ended with va_end in the function
// that began it, also where that function goes on into one that never returns: the exit hook
// of the tests returns by throwing, and a va_list left open is undefined behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "DocPage.h"

namespace {

// The text with comments, string and character literals blanked (line ends kept), so that
// braces and names inside them do not count.
std::string CodeOnly(const std::string& text) {
  std::string code = text;
  for (size_t i = 0; i < code.size(); ++i) {
    const auto blankUntil = [&](size_t end) {
      for (; i < end && i < code.size(); ++i)
        if (code[i] != '\n') code[i] = ' ';
      --i;
    };
    if (code.compare(i, 2, "//") == 0) {
      blankUntil(code.find('\n', i));
    } else if (code.compare(i, 2, "/*") == 0) {
      const size_t end = code.find("*/", i + 2);
      blankUntil(end == std::string::npos ? end : end + 2);
    } else if (code[i] == '"' || code[i] == '\'') {
      size_t end = i + 1;
      while (end < code.size() && code[end] != code[i]) end += code[end] == '\\' ? 2 : 1;
      blankUntil(end + 1);
    }
  }
  return code;
}

// The index of the bracket that closes the one at `open`, or npos.
size_t Matching(const std::string& code, size_t open, char opening, char closing) {
  int depth = 0;
  for (size_t i = open; i < code.size(); ++i) {
    if (code[i] == opening) ++depth;
    if (code[i] == closing && --depth == 0) return i;
  }
  return std::string::npos;
}

// Whether the block opening at `brace` is a function's body: a parameter list before it (with
// qualifiers such as const or override between), not the condition of if, for, while, switch
// or catch.
bool IsFunctionBody(const std::string& code, size_t brace) {
  static const std::regex kHead(
      R"((\w+)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*(?:const|override|final|noexcept|\s)*$)");
  const size_t from = brace > 400 ? brace - 400 : 0;
  std::smatch head;
  const std::string before = code.substr(from, brace - from);
  if (!std::regex_search(before, head, kHead)) return false;
  static const std::vector<std::string> kControl = {"if", "for", "while", "switch", "catch"};
  return std::find(kControl.begin(), kControl.end(), head[1].str()) == kControl.end();
}

// The body of the function around `at`: from its opening brace to its closing one.
std::string EnclosingFunction(const std::string& code, size_t at) {
  int depth = 0;
  for (size_t i = at; i-- > 0;) {
    if (code[i] == '}') ++depth;
    if (code[i] != '{') continue;
    if (depth > 0) {
      --depth;
      continue;
    }
    if (IsFunctionBody(code, i)) return code.substr(i, Matching(code, i, '{', '}') - i + 1);
  }
  return {};
}

size_t Count(const std::string& text, const std::regex& pattern) {
  return static_cast<size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

// Where in `code` (comments and literals blanked) a va_start or va_copy begins a list that its
// function ends fewer times than it begins it.
std::vector<size_t> UnendedAt(const std::string& code) {
  static const std::regex kBegin(R"(\bva_(?:start|copy)\s*\(\s*(\w+))");
  std::vector<size_t> found;
  for (auto it = std::sregex_iterator(code.begin(), code.end(), kBegin);
       it != std::sregex_iterator(); ++it) {
    const std::string list = (*it)[1];
    const std::string body = EnclosingFunction(code, static_cast<size_t>(it->position()));
    const std::regex begun(R"(\bva_(?:start|copy)\s*\(\s*)" + list + R"(\b)");
    const std::regex ended(R"(\bva_end\s*\(\s*)" + list + R"(\s*\))");
    if (Count(body, ended) < Count(body, begun))
      found.push_back(static_cast<size_t>(it->position()));
  }
  return found;
}

TEST(VariadicFunctions, EveryArgumentListIsEndedInTheFunctionThatBeganIt) {
  std::vector<std::string> files;
  for (const char* folder : {"engine", "game", "platform", "tools"}) {
    const std::vector<std::string> more = SourceFiles(folder, {".cpp", ".h"});
    files.insert(files.end(), more.begin(), more.end());
  }
  ASSERT_GT(files.size(), 100u);
  for (const std::string& file : files) {
    const std::string code = CodeOnly(ReadSourceFile(file));
    for (size_t at : UnendedAt(code))
      ADD_FAILURE() << file << ":" << 1 + std::count(code.begin(), code.begin() + at, '\n')
                    << ": va_start without its va_end";
  }
}

// The reader itself, on planted text: a list ended on every way out passes, one left open on
// a way that never returns does not, and a va_end in another function does not count.
TEST(VariadicFunctions, TheCheckFindsAListLeftOpen) {
  const struct {
    const char* what;
    const char* code;
    size_t unended;
  } cases[] = {
      {"ended", "void F(const char* f, ...) { va_list a; va_start(a, f); G(f, a); va_end(a); }", 0},
      {"ended inside a branch",
       "void F(int n, ...) {\n va_list a;\n if (n) {\n  va_start(a, n);\n  va_end(a);\n }\n}", 0},
      {"copied and both ended",
       "void F(int n, ...) { va_list a, b; va_start(a, n); va_copy(b, a); va_end(b); va_end(a); }",
       0},
      {"left open",
       "[[noreturn]] void F(const char* f, ...) {\n va_list a;\n va_start(a, f);\n"
       " EndV(f, a);  // never returns: va_end(a)\n}",
       1},
      {"ended in the next function",
       "void F(int n, ...) { va_list a; va_start(a, n); }\nvoid G(va_list a) { va_end(a); }", 1},
      {"in a member with qualifiers",
       "void C::F(const char* f, ...) const {\n va_list a;\n va_start(a, f);\n Stop(a);\n}", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(UnendedAt(CodeOnly(c.code)).size(), c.unended) << c.what;
}

}  // namespace
