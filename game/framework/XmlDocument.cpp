#include "framework/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <list>
#include <string>
#include <utility>

#include "ZKDXInterface.h"
#include "framework/EngineGlobals.h"
#include "framework/FatalError.h"
#include "framework/FileExists.h"
#include "framework/Logger.h"
#include "framework/XmlTextReader.h"
#include "zkplatform/ZkPaths.h"

namespace {

// TinyXML counts its error location from 0 and reports it from 1.
void LogParseError(const geSXmlError& error, const char* szPath) {
  g_GameLogger.Log(" - Error in file '%s'. Error='%s'.\n", szPath, error.strText.c_str());
  g_GameLogger.Log(" - Column: %d, Line: %d\n", error.nColumn, error.nRow);
}

// TinyXML names no place for a file it could not open or a text that runs into the file's end.
std::string PlaceOf(const geSXmlError& error) {
  return error.nRow > 0 ? " at line " + std::to_string(error.nRow) + ", column " +
                              std::to_string(error.nColumn)
                        : "";
}

std::string ElementAt(const geSXmlElementAt& element) {
  return "<" + element.strName + "> at line " + std::to_string(element.nRow);
}

// The elements left out, as many as a box has room for.
std::string ListOf(const std::vector<geSXmlElementAt>& elements) {
  constexpr size_t kMaxListed = 8;
  std::string list;
  for (size_t i = 0; i < elements.size() && i < kMaxListed; ++i)
    list += (i ? ", " : "") + ElementAt(elements[i]);
  if (elements.size() > kMaxListed)
    list += " and " + std::to_string(elements.size() - kMaxListed) + " more";
  return list;
}

// What became of an element left open, as one sentence without its full stop.
std::string Sentence(const geSUnclosedElement& unclosed) {
  if (unclosed.bKeepsContent)
    return ElementAt(unclosed.element) +
           " is never closed: the file ends inside it, and all it holds is read";
  std::string text = ElementAt(unclosed.element) + " is never closed before ";
  text +=
      unclosed.bAtFileEnd
          ? "the file ends (inside " + ElementAt(unclosed.end) + ", which is taken to end there)"
          : "</" + unclosed.end.strName + "> at line " + std::to_string(unclosed.end.nRow);
  return text + (unclosed.leftOut.empty()
                     ? "; it holds no element"
                     : ", so what it holds is left out: " + ListOf(unclosed.leftOut));
}

// Says in the log and in one error box what of the file was not read as it is written.
void ReportUnread(const geCXmlTextReader& reader, const TiXmlDocument& document,
                  const char* szPath) {
  std::string strBox;
  const auto addError = [&](const geSXmlError& error) {
    LogParseError(error, szPath);
    strBox += (strBox.empty() ? std::string("Error in file '") + szPath + "'" : "Then") +
              PlaceOf(error) + ": " + error.strText + "\n";
  };
  for (const geSUnclosedElement& unclosed : reader.GetUnclosed()) {
    addError(unclosed.error);
    const std::string strSentence = Sentence(unclosed);
    const std::string strGoesOn =
        unclosed.bAtFileEnd ? ""
                            : "the file is read on after line " + std::to_string(unclosed.end.nRow);
    g_GameLogger.Log("ERROR: '%s': %s%s%s\n", szPath, strSentence.c_str(),
                     strGoesOn.empty() ? "" : "; ", strGoesOn.c_str());
    strBox += strSentence + ".";
    if (!unclosed.bKeepsContent) strBox += " If it is meant to hold nothing, end it with '/>'.";
    if (!strGoesOn.empty()) strBox += " Then " + strGoesOn + ".";
    strBox += "\n";
  }
  if (document.Error()) {
    const geSXmlError error = {document.ErrorDesc(), document.ErrorRow(),
                               reader.ColumnInTextGiven(document.ErrorRow(), document.ErrorCol())};
    addError(error);
    const std::string strAsFar = !document.FirstChild() ? "nothing"
                                 : error.nRow > 0       ? "line " + std::to_string(error.nRow)
                                                        : "that mistake";
    g_GameLogger.Log("ERROR: '%s' is read only as far as %s, the rest is left out\n", szPath,
                     strAsFar.c_str());
    strBox += !document.FirstChild() ? "Nothing of it is read.\n"
              : error.nRow > 0
                  ? "The file is read only as far as that line; the rest is left out.\n"
                  : "The file is read only as far as that mistake; the rest is left out.\n";
  }
  if (strBox.empty()) return;
  strBox.pop_back();
  geErrorBox("Vantor - XML Error", strBox.c_str());
}

TiXmlDocument LoadFromDisk(const char* szPath) {
  TiXmlDocument document(szPath);
  // TinyXML would open the path itself and knows neither back slashes nor the game's letter case.
  FILE* pFile = ZkFileOpen(szPath, "rb");
  if (!pFile) {
    document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr,
                      TIXML_ENCODING_UNKNOWN);
    ReportUnread(geCXmlTextReader(), document, szPath);
    return document;
  }
  std::string text;
  char buffer[4096];
  for (size_t nRead; (nRead = fread(buffer, 1, sizeof buffer, pFile)) > 0;)
    text.append(buffer, nRead);
  fclose(pFile);
  // As TinyXML reads a file: every line end is one \n.
  std::string normalised;
  normalised.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      normalised += text[i];
      continue;
    }
    normalised += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  ParseXmlFile(document, std::move(normalised), szPath);
  return document;
}

TiXmlDocument LoadThroughEngine(const char* szPath) {
  TiXmlDocument document(szPath);
  CVirtualFileSystemInterface* pFileSystem = g_pZeKorb->GetVFSInterface();
  VFSFile* pFile = pFileSystem ? pFileSystem->OpenNormalFile(szPath, "rb") : nullptr;
  if (!pFile) return document;
  const UINT nLength = pFile->GetFileLength();
  std::string text(nLength, '\0');
  const UINT nRead = nLength ? pFile->Read(text.data(), 1, nLength) : 0;
  text.resize(std::min(nRead, nLength));
  pFile->Close();
  ParseXmlFile(document, std::move(text), szPath);
  return document;
}

// The files nodes were marked with; a mark is the address of one of these strings, which live
// as long as the program, as the nodes that copies carry along may.
std::list<std::string>& MarkedFiles() {
  static std::list<std::string> files;
  return files;
}

const std::string* FileMark(const TiXmlNode* pNode) {
  const void* pData = pNode->GetUserData();
  for (const std::string& file : MarkedFiles())
    if (&file == pData) return &file;
  return nullptr;
}

// A file being expanded, and the expansion it came from; the document itself is the first.
struct SIncludeOrigin {
  std::string strFile;
  const SIncludeOrigin* pParent;
};

// Spelling-independent key of a game path: slashes one way, one letter case.
std::string PathKey(const std::string& strPath) {
  std::string key = strPath;
  for (char& c : key)
    c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// Nodes spliced in from a file carry their origin in TinyXML's user data while the expansion
// runs, so an include inside them knows which files lie on its way.
class CIncludeExpander {
 public:
  explicit CIncludeExpander(TiXmlNode* pRoot) : m_pRoot(pRoot) {
    const TiXmlDocument* pDocument = pRoot->GetDocument();
    if (pDocument && pDocument->Value() && *pDocument->Value())
      m_pDocumentOrigin = &m_Origins.emplace_back(SIncludeOrigin{pDocument->Value(), nullptr});
  }
  ~CIncludeExpander() { ClearMarks(m_pRoot); }

  void Expand(TiXmlNode* pNode) {
    for (TiXmlNode* pInclude = pNode->FirstChild("Include"); pInclude;
         pInclude = pNode->FirstChild("Include"))
      ExpandOne(pNode, pInclude);
    for (TiXmlNode* pChild = pNode->FirstChild(); pChild; pChild = pChild->NextSibling())
      Expand(pChild);
  }

 private:
  void ExpandOne(TiXmlNode* pParent, TiXmlNode* pInclude) {
    const TiXmlElement* pElement = pInclude->ToElement();
    const char* szFile = pElement ? pElement->Attribute("File") : nullptr;
    if (!FileExists(szFile)) {
      g_GameLogger.Log("  - Included file '%s' NOT exist\n", szFile ? szFile : "");
      pParent->RemoveChild(pInclude);
      return;
    }
    const SIncludeOrigin* pOrigin = OriginOf(pInclude);
    if (IsOnTheWay(szFile, pOrigin)) {
      g_GameLogger.Log("  - Included file '%s' includes itself, skipped\n", szFile);
      pParent->RemoveChild(pInclude);
      return;
    }
    g_GameLogger.Log("  - Includding file '%s' \n", szFile);
    const SIncludeOrigin* pNewOrigin = &m_Origins.emplace_back(SIncludeOrigin{szFile, pOrigin});
    TiXmlDocument included = LoadXmlDocument(szFile);
    for (const TiXmlNode* pTop = included.FirstChild(); pTop; pTop = pTop->NextSibling()) {
      TiXmlNode* pClone = pTop->Clone();
      if (!pClone) continue;
      pClone->SetUserData(const_cast<SIncludeOrigin*>(pNewOrigin));
      pParent->LinkEndChild(pClone);
      g_GameLogger.Log("   - moving node '%s'\n", pClone->Value());
    }
    if (pInclude->Parent() == pParent) pParent->RemoveChild(pInclude);
  }

  const SIncludeOrigin* OriginOf(const TiXmlNode* pNode) const {
    for (; pNode; pNode = pNode->Parent())
      if (const SIncludeOrigin* pOrigin = Mark(pNode)) return pOrigin;
    return m_pDocumentOrigin;
  }
  const SIncludeOrigin* Mark(const TiXmlNode* pNode) const {
    const void* pData = const_cast<TiXmlNode*>(pNode)->GetUserData();
    for (const SIncludeOrigin& origin : m_Origins)
      if (&origin == pData) return &origin;
    return nullptr;
  }
  static bool IsOnTheWay(const char* szFile, const SIncludeOrigin* pOrigin) {
    const std::string key = PathKey(szFile);
    for (; pOrigin; pOrigin = pOrigin->pParent)
      if (PathKey(pOrigin->strFile) == key) return true;
    return false;
  }
  // The nodes spliced in keep the file they came from, for the warnings about them.
  void ClearMarks(TiXmlNode* pNode) {
    if (const SIncludeOrigin* pOrigin = Mark(pNode)) geMarkXmlFile(pNode, pOrigin->strFile);
    for (TiXmlNode* pChild = pNode->FirstChild(); pChild; pChild = pChild->NextSibling())
      ClearMarks(pChild);
  }

  TiXmlNode* m_pRoot;
  std::list<SIncludeOrigin> m_Origins;
  const SIncludeOrigin* m_pDocumentOrigin = nullptr;
};

}  // namespace

TiXmlDocument LoadXmlDocument(const char* szPath) {
  if (!szPath) szPath = "";
  return g_pZeKorb ? LoadThroughEngine(szPath) : LoadFromDisk(szPath);
}

void ParseXmlFile(TiXmlDocument& document, std::string text, const char* szPath) {
  geCXmlTextReader reader;
  reader.Read(document, std::move(text));
  ReportUnread(reader, document, szPath ? szPath : "");
}

std::string geXmlFileOf(const TiXmlNode* pNode) {
  for (const TiXmlNode* pAt = pNode; pAt; pAt = pAt->Parent())
    if (const std::string* pFile = FileMark(pAt)) return *pFile;
  const TiXmlDocument* pDocument = pNode ? pNode->GetDocument() : nullptr;
  return pDocument && pDocument->Value() ? pDocument->Value() : "";
}

void geMarkXmlFile(TiXmlNode* pNode, const std::string& strFile) {
  if (!pNode) return;
  std::list<std::string>& files = MarkedFiles();
  auto found = std::find(files.begin(), files.end(), strFile);
  pNode->SetUserData(found != files.end() ? &*found : &files.emplace_back(strFile));
}

std::string geXmlPlaceOf(const TiXmlNode* pNode) {
  // The document node itself, and a node made in memory, stand at no line.
  std::string strWhere = geXmlFileOf(pNode);
  if (pNode && pNode->Row() > 0)
    strWhere += (strWhere.empty() ? "line " : ", line ") + std::to_string(pNode->Row());
  return strWhere;
}

void geWarnAboutXml(const TiXmlNode* pNode, const char* szFormat, ...) {
  std::string strText;
  va_list args;
  va_start(args, szFormat);
  geFormatText(strText, szFormat, args);
  va_end(args);
  const std::string strWhere = geXmlPlaceOf(pNode);
  g_GameLogger.Log("WARNING: %s%s%s\n", strWhere.c_str(), strWhere.empty() ? "" : ": ",
                   strText.c_str());
}

void PreprocessXml(TiXmlNode* pNode) {
  if (!pNode) return;
  CIncludeExpander expander(pNode);
  expander.Expand(pNode);
}

void PreprocessDocument(TiXmlDocument& document) {
  if (!document.FirstChildElement()) {
    g_GameLogger.Log("  - Empty data (TiXmlDocument is NULL)\n");
    return;
  }
  PreprocessXml(&document);
}
