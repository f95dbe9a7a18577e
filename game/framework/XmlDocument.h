#pragma once
// The game's XML files: loading a document from disk before the engine exists, or through the
// engine's file system afterwards, and splicing the files that `Include` elements name into it.
#include <tinyxml.h>

#include <string>

#include "framework/XmlTextReader.h"

// Before the engine exists the file is read from disk, afterwards through the engine's file
// system, where a missing file gives an empty document. A broken one is read as ParseXmlFile
// says, so the game goes on with what the file held before the mistake and its defaults for the
// rest. The document's value is the path it was loaded from.
TiXmlDocument LoadXmlDocument(const char* szPath);
// Reads the text of the file `szPath` into the document, on past the elements left open
// (geCXmlTextReader), and says what was not read as written: TinyXML's error with the file, line
// and column in the log and in one error box, each element left open at its line with the
// elements it held, which are left out, and where a mistake ended the reading.
void ParseXmlFile(TiXmlDocument& document, std::string text, const char* szPath);

// The file a node was read from: the one its nearest marked ancestor names (geMarkXmlFile), or
// else the path of its document.
std::string geXmlFileOf(const TiXmlNode* pNode);
// Marks a node that is copied into another document with the file it was read from; its copies
// and their children keep the mark, and the line numbers they were read at.
void geMarkXmlFile(TiXmlNode* pNode, const std::string& strFile);
// Where a node stands: "FILE, line N", without the file or the line where the node has none.
std::string geXmlPlaceOf(const TiXmlNode* pNode);
// The game's one way to say that what stands at a node of an XML file is not taken as it is
// written: "WARNING: FILE, line N: TEXT" in the game log, without the file or the line where the
// node has none.
void geWarnAboutXml(const TiXmlNode* pNode, const char* szFormat, ...)
    __attribute__((format(printf, 2, 3)));
// "a, b, c": what such a warning lists as read instead, each item named by `name(item)`.
template <class Items, class Name>
std::string geJoinNames(const Items& items, Name name) {
  std::string strList;
  for (const auto& item : items) strList += (strList.empty() ? "" : ", ") + std::string(name(item));
  return strList;
}

// Replaces every `Include File="..."` element in the node's subtree by the top-level nodes of
// that file, appended after the parent's last child; an include of a missing file, or of a file
// that is already being expanded on the way to it, is logged and removed.
void PreprocessXml(TiXmlNode* pNode);
// The same for a whole document; a document without any element is only logged.
void PreprocessDocument(TiXmlDocument& document);
