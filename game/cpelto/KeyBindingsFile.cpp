#include "cpelto/KeyBindingsFile.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/FileExists.h"
#include "framework/InputState.h"
#include "framework/Logger.h"
#include "framework/NumberText.h"
#include "framework/XmlDocument.h"
#include "zkplatform/ZkReplacingFile.h"

namespace {

// A key code as the file holds it: a whole number in decimal, below the size of the key tables.
bool ReadKeyCode(const char* szValue, DWORD& dwKey) {
  long nValue = 0;
  if (!geReadWholeNumber(szValue, nValue) || nValue < 0 || nValue >= kKeyTableSize) return false;
  dwKey = static_cast<DWORD>(nValue);
  return true;
}

const KeyBindingEntry* FindEntry(const char* szName) {
  for (const KeyBindingEntry& entry : kKeyBindingEntries)
    if (std::strcmp(entry.szName, szName) == 0) return &entry;
  return nullptr;
}

}  // namespace

void KeyBindingsFile::Load(KeyBindings& bindings) {
  if (!FileExists(kPath)) {
    // A file that is there but cannot be read holds the player's bindings: it is not written over.
    const std::string strWhy = geWhyUnreadable(kPath);
    if (!strWhy.empty()) {
      g_GameLogger.Log("WARNING: can't read key bindings '%s' (%s), so every key keeps its "
                       "binding and the file is left as it is\n",
                       kPath, strWhy.c_str());
      return;
    }
    g_GameLogger.Log("NOT EXIST, can't load file '%s', generating defaults\n", kPath);
    Save(bindings);
    return;
  }
  const TiXmlDocument document = LoadXmlDocument(kPath);
  const TiXmlElement* pElement = document.FirstChildElement("KeyBindings");
  if (!pElement) {
    const TiXmlElement* pRoot = document.RootElement();
    geWarnAboutXml(pRoot ? static_cast<const TiXmlNode*>(pRoot) : &document,
                   "no <KeyBindings> element, so every key keeps its binding");
    return;
  }
  // A binding the file spells wrongly would leave its key as it was, or bound to nothing.
  for (const TiXmlAttribute* pAttribute = pElement->FirstAttribute(); pAttribute;
       pAttribute = pAttribute->Next()) {
    const KeyBindingEntry* pEntry = FindEntry(pAttribute->Name());
    DWORD dwKey = 0;
    if (!pEntry)
      geWarnAboutXml(pElement, "no binding is named %s, so it is left out (the bindings: %s)",
                     pAttribute->Name(),
                     geJoinNames(kKeyBindingEntries, [](const KeyBindingEntry& entry) {
                       return entry.szName;
                     }).c_str());
    else if (ReadKeyCode(pAttribute->Value(), dwKey))
      bindings.*pEntry->pField = dwKey;
    else
      geWarnAboutXml(pElement,
                     "%s=\"%s\" is no key code, so the key stays %u (a key code is a whole "
                     "number from 0 to %d: 17 is W, docs/content.md lists more)",
                     pEntry->szName, pAttribute->Value(), bindings.*pEntry->pField,
                     kKeyTableSize - 1);
  }
}

void KeyBindingsFile::Save(const KeyBindings& bindings) {
  TiXmlDocument document;
  TiXmlElement element("KeyBindings");
  for (const KeyBindingEntry& entry : kKeyBindingEntries)
    element.SetAttribute(entry.szName, static_cast<int>(bindings.*entry.pField));
  document.InsertEndChild(element);
  // The bindings saved before stay until the new ones are written whole.
  ZkReplacingFile file(kPath, "w");
  bool bWritten = false;
  if (FILE* pStream = file.Stream()) {
    document.Print(pStream);
    bWritten = file.Commit();
  }
  if (!bWritten)
    g_GameLogger.Log("WARNING: can't write key bindings '%s' (%s)\n", kPath,
                     geFileError(kPath, errno).c_str());
}
