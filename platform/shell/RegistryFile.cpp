/*
 * Keeps a registry in a text file: Load reads "[key]" lines and the "name=type:data" lines under
 * them into m_keys, Save writes the same form back, and HasKey, AddKey, Find and Set work on the
 * copy in memory in between. Keys and value names are matched by their lower-case form, while the
 * spelling a key or value was given is kept for writing. Bytes outside printable ASCII, '%' and
 * any character that would end a field are written as %XX. Lines that parse as neither form are
 * kept, under the key they followed or before every key, and written out again by Save.
 */
#include "RegistryFile.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MediaLog.h"
#include "XdgFolders.h"
#include "zkplatform/ZkReplacingFile.h"

namespace {

// The cast through unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Control bytes, bytes above 0x7E, '%' itself and any byte in `special` become '%' and two
// upper-case hex digits: a tab becomes "%09", and '=' in a value name becomes "%3D".
std::string Escape(const std::string& text, const char* special) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E || c == '%' || std::strchr(special, c)) {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Reverses Escape, so "%41" gives 'A'. It returns false on a '%' that is not followed by two hex
// digits, as in "50%" or "%4G", and `out` then holds only the part before it.
bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
      return false;
    out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  return true;
}

// "name=type:data" into a value; false when the line is not one.
bool ParseValue(const std::string& line, CRegistryFile::Value& value) {
  const size_t equals = line.find('=');
  const size_t colon = equals == std::string::npos ? std::string::npos : line.find(':', equals);
  // Rejects a line with no '=', no ':' after the '=', an empty type, or a type longer than ten
  // characters, such as "a=:x" or "a=12345678901:x". The name ends at the first '=', which is why
  // Save escapes '=' in names.
  if (colon == std::string::npos || colon == equals + 1 || colon - equals > 11) return false;
  const std::string type = line.substr(equals + 1, colon - equals - 1);
  // Digits only, so stoul never sees a sign or a blank, as in "a=-1:x" or "a= 4:x".
  if (type.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long number = std::stoul(type);
  // Ten digits can still be more than a DWORD holds, for example 4294967296.
  if (number > 0xFFFFFFFFul) return false;
  value.type = static_cast<DWORD>(number);
  return Unescape(line.substr(0, equals), value.name) &&
         Unescape(line.substr(colon + 1), value.data);
}

}  // namespace

std::string CRegistryFile::UserFile() { return CXdgFolders::ConfigHome() + "/zkplatform/registry"; }

// Replaces whatever was loaded before. A missing file is an empty registry and counts as success.
// A file that exists but cannot be opened is a failure, and the registry is left empty.
bool CRegistryFile::Load() {
  m_keys.clear();
  m_unreadable.clear();
  std::ifstream file(m_path, std::ios::binary);
  if (!file) {
    if (access(m_path.c_str(), F_OK) != 0) return true;
    ZkMediaLog("registry", "cannot read '%s'", m_path.c_str());
    return false;
  }
  Key* current = nullptr;
  for (std::string line; std::getline(file, line);) {
    // Removes a trailing '\r', so a file saved with CRLF line endings reads the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string name;
    // A header with an empty or badly escaped name falls through to the value check and is then
    // kept as an unreadable line.
    if (line.front() == '[' && line.back() == ']' &&
        Unescape(line.substr(1, line.size() - 2), name) && !name.empty()) {
      // Two headers that differ only in case merge into one key, and the later spelling wins. A
      // repeated value name likewise replaces the earlier value.
      Key& key = m_keys[Lower(name)];
      key.name = name;
      current = &key;
      continue;
    }
    Value value;
    // Value lines that come before any header have no key, so they are kept as top-level
    // unreadable lines.
    if (current && ParseValue(line, value)) {
      current->values[Lower(value.name)] = std::move(value);
      continue;
    }
    ZkMediaLog("registry", "'%s': unreadable line kept as it is: %.80s", m_path.c_str(),
               line.c_str());
    (current ? current->unreadable : m_unreadable).push_back(line);
  }
  return true;
}

bool CRegistryFile::Save() const {
  std::error_code error;
  // Any error from making the folder stays in `error`; the result of the write below decides what
  // Save returns.
  std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), error);
  std::ostringstream text;
  text << "# zkplatform registry: [key] lines, then name=type:data; other bytes as %XX\n";
  // Top-level unreadable lines go before the first header, so on the next Load they again sit
  // outside every key.
  for (const std::string& line : m_unreadable) text << line << '\n';
  for (const auto& [lower, key] : m_keys) {
    // '[' and ']' are escaped so a name cannot close its header early. Value names also escape '='
    // because ParseValue splits on the first '='. Data needs only the default escapes, since
    // everything after the colon is data.
    text << '[' << Escape(key.name, "[]") << "]\n";
    for (const auto& [lowerName, value] : key.values)
      text << Escape(value.name, "=[]") << '=' << value.type << ':' << Escape(value.data, "")
           << '\n';
    // A key's unreadable lines follow its values, so they load back under the same key.
    for (const std::string& line : key.unreadable) text << line << '\n';
  }
  // Saved as every file of the platform is: whole or not at all, as private as it was, and
  // where a link to it leads.
  const std::string bytes = text.str();
  ZkReplacingFile file(m_path.c_str(), "wb");
  if (!file.Stream() || std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size() ||
      !file.Commit()) {
    ZkMediaLog("registry", "cannot replace '%s'", m_path.c_str());
    return false;
  }
  return true;
}

bool CRegistryFile::HasKey(const std::string& key) const { return m_keys.count(Lower(key)) != 0; }

// Creates every ancestor along the backslashes: "A\\B\\C" adds "A", "A\\B" and "A\\B\\C". A key
// that already exists keeps the spelling it was made with.
void CRegistryFile::AddKey(const std::string& key) {
  for (size_t end = key.find('\\');; end = key.find('\\', end + 1)) {
    const std::string path = key.substr(0, end);
    Key& entry = m_keys[Lower(path)];
    if (entry.name.empty()) entry.name = path;
    if (end == std::string::npos) break;
  }
}

// Null when either the key or the value is absent. Both names are matched without regard to case.
const CRegistryFile::Value* CRegistryFile::Find(const std::string& key,
                                                const std::string& name) const {
  auto found = m_keys.find(Lower(key));
  if (found == m_keys.end()) return nullptr;
  auto value = found->second.values.find(Lower(name));
  return value == found->second.values.end() ? nullptr : &value->second;
}

// Creates the key and its parents, then adds the value or replaces its type and data.
void CRegistryFile::Set(const std::string& key, const std::string& name, DWORD type,
                        std::string data) {
  AddKey(key);
  auto [entry, added] = m_keys[Lower(key)].values.try_emplace(Lower(name));
  Value& value = entry->second;
  if (added) value.name = name;  // a value set again keeps the name it was made with
  value.type = type;
  value.data = std::move(data);
}
