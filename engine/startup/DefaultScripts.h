#pragma once
// The default engine scripts: every "scripts\*.zkc" beside the engine library becomes a section
// of the console's module. A file that does not compile with the others is left out, so that one
// broken file does not take every other file's functions from the console and the nulls; the
// error log gets the compiler's messages and the console the first error, where the user who
// types the missing function's name looks.
#include <string>
#include <vector>

class CEngineContext;

class CDefaultScripts {
 public:
  explicit CDefaultScripts(CEngineContext* context) : m_context(context) {}

  // Adds the files that compile to the console's module, in listing order; always goes on.
  void Load();

 private:
  std::vector<std::string> ListFiles() const;
  // The files that compile together: those the compiler names in an error are taken out, and
  // the rest built again, until they build.
  std::vector<std::string> FilesThatCompile(std::vector<std::string> files) const;
  void ReportLeftOut(const std::string& file, const std::vector<std::string>& errors) const;

  CEngineContext* m_context;
};
