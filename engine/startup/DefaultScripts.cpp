/*
 * Finds the *.zkc files in the scripts folder, drops those that cannot be opened, then compiles
 * the rest together, taking out every file the compiler's errors name until the remainder builds.
 * Each left-out file goes to the error log with all its messages and, when a console exists, to
 * the console with a short name and one error. Load then creates one script per remaining file in
 * the console module.
 */
#include "startup/DefaultScripts.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZKDXInterface.h"
#include "console/Console.h"
#include "console/ConsoleOutputStream.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "scene/ScriptOutput.h"
#include "script/ScriptModule.h"
#include "script/ScriptStorage.h"

namespace {

const char kSource[] = "ZKDXGlobals";
const char kModule[] = "ZeKorbConsole";
const char kFolder[] = "scripts\\";
const char kErrorMark[] = " : ERR : ";

// The compiler's message lines, as the script host writes them: "FILE (ROW, COLUMN) : TYPE : TEXT".
class CCompilerMessages final : public CScriptOutput {
 public:
  void Line(const char* text) override { m_lines.emplace_back(text ? text : ""); }

  // The lines about `file`; only its errors with `errorsOnly`.
  std::vector<std::string> About(const std::string& file, bool errorsOnly) const {
    std::vector<std::string> found;
    // A line belongs to the file when it starts with the whole path followed by " (", so for
    // "a.zkc" the line "a.zkc (3, 7) : ERR : x" matches while "a.zkc.bak (1, 1) : ERR : x" does
    // not.
    for (const std::string& line : m_lines)
      if (line.compare(0, file.size() + 2, file + " (") == 0 &&
          (!errorsOnly || line.find(kErrorMark) != std::string::npos))
        found.push_back(line);
    return found;
  }
  void Clear() { m_lines.clear(); }

 private:
  std::vector<std::string> m_lines;
};

bool CanBeOpened(CEngineContext* context, const std::string& file) {
  CVirtualFileSystemInterface* files = context->pVirtualFileSystem;
  // Without a file system every file counts as unreadable, so all are reported and none is
  // compiled.
  VFSFile* opened = files ? files->OpenNormalFile(file.c_str(), "rb") : nullptr;
  if (!opened) return false;
  opened->Close();
  return true;
}

}  // namespace

void CDefaultScripts::Load() {
  LogTo(m_context->pLog, kSource, CEngineLog::kLevelInfo, "- Loading Default Scripts...\n");
  const std::vector<std::string> listed = ListFiles();
  if (listed.empty()) {
    LogTo(m_context->pLog, kSource, CEngineLog::kLevelInfo, "- There's No Scripts To Load\n");
    return;
  }
  for (const std::string& file : FilesThatCompile(listed)) {
    if (!m_context->pScriptStorage->CreateScript(kModule, nullptr, file.c_str(), nullptr)) {
      m_context->pLog->Log(kSource, __LINE__, CEngineLog::kLevelError,
                           "  - Can't Create Script: %s\n", file.c_str());
      // The first file that cannot be created stops the loop, so the files after it are not added
      // even though they compiled.
      return;
    }
  }
  LogTo(m_context->pLog, kSource, CEngineLog::kLevelInfo, "  - DONE\n");
}

std::vector<std::string> CDefaultScripts::ListFiles() const {
  std::vector<std::string> files;
  const std::string folder = std::string(m_context->GetApplicationFolder()) + kFolder;
  WIN32_FIND_DATAA found = {};
  // Entries come in the order the file system returns them, kept as whole paths so that About can
  // match them against the compiler's lines.
  HANDLE search = FindFirstFileA((folder + "*.zkc").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do files.push_back(folder + found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return files;
}

std::vector<std::string> CDefaultScripts::FilesThatCompile(std::vector<std::string> files) const {
  for (auto file = files.begin(); file != files.end();) {
    if (CanBeOpened(m_context, *file)) {
      ++file;
      continue;
    }
    ReportLeftOut(*file, {"It Can't Be Read"});
    file = files.erase(file);
  }
  // The module takes so many files; those past them are refused as they are added.
  const size_t taken = std::min<size_t>(files.size(), CScriptModule::kMaxFiles);
  // Files past the cap skip the compile test and are appended after the ones that built, so Load
  // still tries them last.
  std::vector<std::string> refused(files.begin() + taken, files.end());
  files.resize(taken);
  CCompilerMessages messages;
  // Each round removes at least one file, so the loop ends on a good build or an empty list; for
  // example, a, b and c failing with errors that name only b leave a and c for the next build.
  while (!files.empty() && !m_context->pScriptStorage->CompilesTogether(files, messages)) {
    std::vector<std::string> kept;
    for (const std::string& file : files) {
      if (messages.About(file, true).empty())
        kept.push_back(file);
      else
        ReportLeftOut(file, messages.About(file, false));
    }
    // Errors that name none of the files leave nothing to tell the good ones by.
    if (kept.size() == files.size()) {
      for (const std::string& file : files) ReportLeftOut(file, messages.About(file, false));
      kept.clear();
    }
    files = std::move(kept);
    // Cleared so that the next round's About calls see only that build's messages.
    messages.Clear();
  }
  files.insert(files.end(), refused.begin(), refused.end());
  return files;
}

void CDefaultScripts::ReportLeftOut(const std::string& file,
                                    const std::vector<std::string>& reasons) const {
  LogTo(m_context->pLog, kSource, CEngineLog::kLevelError,
        "WARNING!!! - Default Script Left Out: %s\n", file.c_str());
  for (const std::string& reason : reasons)
    LogTo(m_context->pLog, kSource, CEngineLog::kLevelError, "    %s\n", reason.c_str());
  if (!m_context->pConsole) return;
  // The console is narrow: the file as the scripts folder names it, and its first error.
  const std::string folder = m_context->GetApplicationFolder();
  // Example: with the application folder "<app>\\", the file "<app>\\scripts\\a.zkc" is shown as
  // "scripts\\a.zkc"; a path outside that folder is shown whole.
  const std::string shown = file.compare(0, folder.size(), folder) == 0 ? file.substr(folder.size())
                                                                         : file;
  CConsoleOutputStream& console = m_context->pConsole->GetOutputStream();
  console.Line(("Default Script Left Out: " + shown).c_str());
  const auto error = std::find_if(reasons.begin(), reasons.end(), [](const std::string& reason) {
    return reason.find(kErrorMark) != std::string::npos;
  });
  // An error line is preferred; failing that, the first reason, such as "It Can't Be Read"; with
  // no reasons, an empty line.
  const std::string first = error != reasons.end() ? *error : reasons.empty() ? "" : reasons[0];
  // A compiler line loses its path and the space after it, so "<path> (3, 7) : ERR : text" shows
  // as "(3, 7) : ERR : text".
  console.Line(first.compare(0, file.size(), file) == 0 ? first.substr(file.size() + 1).c_str()
                                                        : first.c_str());
}
