#include "core/Settings.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ZKDXScreenSides.h"
#include "core/CharacterClasses.h"
#include "core/EngineLog.h"
#include "core/SettingEntry.h"
#include "core/SettingNames.h"
#include "core/Tokenizer.h"
#include "zkplatform/ZkPaths.h"

namespace {

const char kSource[] = "ZK3DSettings";
const char kOverrideFileName[] = "override.zk";

// Reads one line into `line` (CSettingEntry::kMaxText + 1 bytes), without its line end. A longer
// line keeps its first characters and the rest is read past, so that it never passes for a
// line of its own. Returns false at the end of the file.
bool ReadLine(FILE* file, char* line, bool* tooLong) {
  constexpr int kLineSize = CSettingEntry::kMaxText + 1;
  std::memset(line, 0, kLineSize);
  *tooLong = false;
  if (!fgets(line, kLineSize, file)) return false;
  size_t length = std::strlen(line);
  bool ended = length > 0 && line[length - 1] == '\n';
  if (!ended) {
    int next = fgetc(file);
    if (next == '\r') next = fgetc(file);
    if (next != '\n' && next != EOF) {
      *tooLong = true;
      while (next != '\n' && next != EOF) next = fgetc(file);
    }
  }
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
    line[--length] = '\0';
  return true;
}

int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// A value read from the text behind "=".
struct OverrideValue {
  int type = CSettingEntry::kUnset;
  int integer = 0;
  float real = 0.0f;
  std::string text;
  // A word that is no number and does not start with t or f: it counts as 0.
  bool notANumber = false;
  // The value's token as written: it ends at the first blank, and whatever follows after
  // blanks (a comment, say) is not read. `tail` is the part of it past a number or a closing
  // quote, which is not read either; `number` is the number.
  std::string written;
  std::string tail;
  std::string number;
};

constexpr const char kBlanks[] = " \t\r";

// Reads the value text: t... and f... are 1 and 0, a quoted string keeps the case it was written
// in (so it is taken from `original`, the line as it stood before lowering), a number with a
// point or an exponent is a float, anything else a signed whole number (0 when it is none, as
// the runtime's atol reads it). False for a quoted string without its closing quote.
bool ReadValue(const char* value, const char* original, OverrideValue* result) {
  if (*value == '"') {
    const char* text = original + 1;
    const char* close = std::strchr(text, '"');
    if (!close) return false;
    result->type = CSettingEntry::kString;
    result->text.assign(text, close);
    result->tail.assign(close + 1, std::strcspn(close + 1, kBlanks));
    result->written.assign(original, close + 1 + result->tail.size());
    return true;
  }
  result->written.assign(original, std::strcspn(original, kBlanks));
  if (*value == 't' || *value == 'f') {
    result->type = CSettingEntry::kInteger;
    result->integer = *value == 't' ? 1 : 0;
    return true;
  }
  const char* digits = value + (*value == '-' || *value == '+');
  const char* digitsEnd = digits;
  while (IsDigitCharacter(*digitsEnd)) ++digitsEnd;
  bool wholePart = digitsEnd > digits;
  char* numberEnd = nullptr;
  if ((*digitsEnd == '.' && (wholePart || IsDigitCharacter(digitsEnd[1]))) ||
      (*digitsEnd == 'e' && wholePart)) {
    result->type = CSettingEntry::kFloat;
    result->real = std::strtof(value, &numberEnd);
  } else {
    long long integer = std::strtoll(value, &numberEnd, 10);
    result->type = CSettingEntry::kInteger;
    result->notANumber = numberEnd == value;
    result->integer = result->notANumber ? 0 : ClampToInt(integer);
  }
  if (!result->notANumber) {
    result->number.assign(value, static_cast<const char*>(numberEnd));
    result->tail.assign(numberEnd, std::strcspn(numberEnd, kBlanks));
  }
  return true;
}

void StoreValue(CSettingEntry* entry, const OverrideValue& value) {
  switch (value.type) {
    case CSettingEntry::kString: entry->SetString(value.text.c_str()); break;
    case CSettingEntry::kFloat: entry->SetFloat(value.real); break;
    default: entry->SetInt(value.integer); break;
  }
}

// The one way to say that a line of the override file is not taken as it is written.
void WarnAboutLine(CEngineLog* log, int lineNumber, LogLevelAt level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void WarnAboutLine(CEngineLog* log, int lineNumber, LogLevelAt level, const char* format, ...) {
  char reason[CEngineLog::kMaxMessage];
  va_list args;
  va_start(args, format);
  vsnprintf(reason, sizeof reason, format, args);
  va_end(args);
  LogTo(log, kSource, level, "WARNING!!! - %s Line %i: %s\n", kOverrideFileName, lineNumber,
        reason);
}

// A path as the shell would read it: a leading "~" is the home folder.
std::string ExpandHome(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (!home || path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return path;
  return home + path.substr(1);
}

// "s:" alone is the engine's own way of saying "no folder": a drive without a path.
bool IsBareDrive(const std::string& path) {
  return (path.size() == 2 || (path.size() == 3 && (path[2] == '\\' || path[2] == '/'))) &&
         std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Where a folder named in the file lies on disk, as the engine will look for it.
std::string FolderOnDisk(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(ZkMapPath(path.c_str()), error);
  return error ? ZkMapPath(path.c_str()) : absolute.string();
}

bool IsFolder(const std::string& path) {
  struct stat status = {};
  return stat(ZkMapPath(path.c_str()).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

CSettings::~CSettings() {
  while (m_first) {
    CSettingEntry* next = m_first->GetNext();
    delete m_first;
    m_first = next;
  }
}

CSettingEntry* CSettings::AddSetting(const char* name) {
  if (!name) return nullptr;
  if (CSettingEntry* existing = GetSetting(name)) return existing;
  CSettingEntry* entry = new CSettingEntry(name);
  if (!m_first) {
    m_first = entry;
    return entry;
  }
  CSettingEntry* last = m_first;
  while (last->GetNext()) last = last->GetNext();
  last->SetNext(entry);
  entry->SetPrevious(last);
  return entry;
}

void CSettings::RemoveSetting(CSettingEntry* entry) {
  for (CSettingEntry* current = m_first; current; current = current->GetNext()) {
    if (current != entry) continue;
    CSettingEntry* previous = entry->GetPrevious();
    CSettingEntry* next = entry->GetNext();
    if (previous)
      previous->SetNext(next);
    else
      m_first = next;
    if (next) next->SetPrevious(previous);
    delete entry;
    return;
  }
}

CSettingEntry* CSettings::GetSetting(const char* name) {
  if (!name) return nullptr;
  // Names are stored cut to their field, so the name asked for is compared cut the same way.
  char wanted[CSettingEntry::kMaxText + 1];
  CSettingEntry::CopyText(wanted, name);
  for (CSettingEntry* entry = m_first; entry; entry = entry->GetNext())
    if (std::strcmp(entry->GetName(), wanted) == 0) return entry;
  return nullptr;
}

CSettingEntry* CSettings::GetFirstSetting() { return m_first; }

void CSettings::LoadOverrideFile(const char* folder, CEngineLog* log) {
  if (!log) log = CEngineLog::Instance();
  std::string shownFolder;
  if (folder) {
    shownFolder = folder;
  } else {
    std::error_code error;
    shownFolder = std::filesystem::current_path(error).string();
  }
  log->Log(kSource, __LINE__, CEngineLog::kLevelInfo,
           "- Loading Override File (override.zk) From: %s\n", shownFolder.c_str());

  std::string path = folder ? std::string(folder) + "\\" + kOverrideFileName : kOverrideFileName;
  FILE* file = ZkFileOpen(path.c_str(), "r");
  if (!file) {
    log->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "  - no file found\n");
    return;
  }

  CTokenizer tokenizer(log);
  char line[CSettingEntry::kMaxText + 1];
  bool tooLong = false;
  for (int lineNumber = 1; ReadLine(file, line, &tooLong); ++lineNumber) {
    if (tooLong)
      WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                    "The Line Is Longer Than %i Characters, Its Rest Is Ignored",
                    CSettingEntry::kMaxText);
    ApplyOverrideLine(line, lineNumber, &tokenizer, log);
  }
  fclose(file);

  LogSettings(log);
}

void CSettings::ApplyOverrideLine(char* line, int lineNumber, CTokenizer* tokenizer,
                                  CEngineLog* log) {
  const char* start = line + std::strspn(line, " \t\r");
  if (*start == '\0' || *start == '#') return;
  char original[CSettingEntry::kMaxText + 1];
  std::memcpy(original, line, sizeof original);
  tokenizer->Tokenize(line, CTokenizer::kCaseLower);
  if (tokenizer->GetNumberOfTokens() < 3 || tokenizer->GetToken(1)[0] != '=') {
    WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                  "Not A Setting (name = value), Skipped: %s", original);
    return;
  }

  // The value is the text behind the "=" that follows the name.
  const char* name = tokenizer->GetToken(0);
  const char* equals = std::strchr(std::strstr(line, name) + std::strlen(name), '=');
  if (!equals) return;
  const char* value = equals + 1;
  while (*value == ' ' || *value == '\t') ++value;

  OverrideValue parsed;
  if (!ReadValue(value, original + (value - line), &parsed)) {
    WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                  "%s: The Quoted Text Has No Closing Quote, Skipped", name);
    return;
  }
  CSettingEntry read(name);
  StoreValue(&read, parsed);
  const SettingName* known = FindSettingName(name);
  if (known && known->kind == SettingKind::kScreenSide &&
      (read.GetNumber() < kMinScreenSide || read.GetNumber() > kMaxScreenSide ||
       !parsed.tail.empty())) {
    // The device cannot be made at that size, and "1024x768" is no size of one side: the
    // game's own size is kept.
    WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                  "%s = %s Is Left Out: It Takes A Whole Number Of Pixels From %i To %i, So The "
                  "Game's %s Stays",
                  name, parsed.written.c_str(), kMinScreenSide, kMaxScreenSide, name);
    return;
  }
  if (!known) {
    WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                  "%s Changes Nothing: No Setting Of That Name Is Read (Those Read: %s)", name,
                  ListSettingNames().c_str());
  } else if (known->kind == SettingKind::kNumber && parsed.type == CSettingEntry::kString) {
    WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                  "%s Takes A Number: The Quoted Text Counts As 0", name);
    // Stored as the 0 it counts as, so that the list of the settings found says so too.
    parsed = OverrideValue();
    parsed.type = CSettingEntry::kInteger;
  } else if (known->kind == SettingKind::kNumber && parsed.notANumber) {
    WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                  "%s = %s Counts As 0: Not A Number, t... (1) Or f... (0)", name,
                  tokenizer->GetToken(2));
  } else if (known->kind == SettingKind::kNumber && !parsed.tail.empty()) {
    WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                  "%s = %s Is Taken As %s: What Follows The Number Is Ignored", name,
                  parsed.written.c_str(), parsed.number.c_str());
  } else if (known->kind == SettingKind::kFolder && parsed.type != CSettingEntry::kString) {
    WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                  "%s Is Left Out: It Takes A Folder In Quotes (%s = \"/path/to/folder\")", name,
                  name);
    // Not stored: a number in its place would also hide the folder an earlier line named.
    return;
  } else if (known->kind == SettingKind::kFolder) {
    if (!parsed.tail.empty())
      WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                    "%s = %s Is Taken As The Quoted Folder: What Follows The Closing Quote Is "
                    "Ignored",
                    name, parsed.written.c_str());
    parsed.text = ExpandHome(parsed.text);
    if (!IsBareDrive(parsed.text) && !IsFolder(parsed.text))
      WarnAboutLine(log, lineNumber, CEngineLog::kLevelError,
                    "%s Names A Folder That Does Not Exist: %s", name,
                    FolderOnDisk(parsed.text).c_str());
  }

  StoreValue(AddSetting(name), parsed);
}

void CSettings::LogSettings(CEngineLog* log) {
  log->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "  - Settings Found:\n");
  for (CSettingEntry* entry = m_first; entry; entry = entry->GetNext()) {
    switch (entry->GetType()) {
      case CSettingEntry::kInteger:
        log->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "    - %s: %i\n", entry->GetName(),
                 entry->GetInt());
        break;
      case CSettingEntry::kFloat:
        log->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "    - %s: %f\n", entry->GetName(),
                 static_cast<double>(entry->GetFloat()));
        break;
      case CSettingEntry::kString:
        log->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "    - %s: %s\n", entry->GetName(),
                 entry->GetString());
        break;
      default:
        log->Log(kSource, __LINE__, CEngineLog::kLevelInfo, "    - %s: \n", entry->GetName());
        break;
    }
  }
}
