#include "framework/XmlTextReader.h"

#include <algorithm>
#include <utility>

namespace {

// Each repair closes the elements left open before one end tag; a text needing more is given up.
constexpr int kMaxRepairs = 32;
// The deepest element tried for being left open.
constexpr size_t kMaxOpenDepth = 64;
constexpr size_t kNoPlace = std::string::npos;

// The elements that can be open where a parse stopped, outermost first: the last element at each
// level down from the document, as TinyXML stops inside the last element it began.
std::vector<const TiXmlElement*> LastElements(const TiXmlDocument& document) {
  std::vector<const TiXmlElement*> elements;
  const TiXmlNode* pParent = &document;
  for (;;) {
    const TiXmlNode* pLast = pParent->LastChild();
    while (pLast && !pLast->ToElement()) pLast = pLast->PreviousSibling();
    if (!pLast) return elements;
    elements.push_back(pLast->ToElement());
    pParent = pLast;
  }
}

// The end tags of elements[nFrom] to elements[nTo - 1], the innermost first.
std::string EndTags(const std::vector<const TiXmlElement*>& elements, size_t nFrom, size_t nTo) {
  std::string tags;
  for (size_t i = nTo; i-- > nFrom;) tags += "</" + elements[i]->ValueStr() + ">";
  return tags;
}

// Where TinyXML's row and column (from 0) stand in the text, counted as it counts them: a line
// ends at \r, \n, \r\n or \n\r, a tab moves to the next tab stop, and in UTF-8 a character is one
// column and a byte-order mark none. kNoPlace when no place of the text stands there.
size_t OffsetOf(const std::string& text, int nRow, int nColumn, int nTabSize, bool bUtf8) {
  if (nTabSize < 1) return kNoPlace;
  const auto at = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  int row = 0, column = 0;
  size_t p = 0;
  while (p < text.size()) {
    if (row == nRow && column == nColumn) return p;
    if (row > nRow) return kNoPlace;
    const unsigned char c = at(p);
    if (c == '\r' || c == '\n') {
      ++row;
      column = 0;
      ++p;
      if (at(p) == (c == '\r' ? '\n' : '\r')) ++p;
    } else if (c == '\t') {
      ++p;
      column = (column / nTabSize + 1) * nTabSize;
    } else if (!bUtf8) {
      ++p;
      ++column;
    } else if (c == 0xEF) {
      if (!at(p + 1) || !at(p + 2)) return kNoPlace;
      const bool bNoWidth = (at(p + 1) == 0xBB && at(p + 2) == 0xBF) ||
                            (at(p + 1) == 0xBF && (at(p + 2) == 0xBE || at(p + 2) == 0xBF));
      p += 3;
      if (!bNoWidth) ++column;
    } else {
      const int nStep = TiXmlBase::utf8ByteTable[c];
      p += nStep > 0 ? static_cast<size_t>(nStep) : 1;
      ++column;
    }
  }
  return row == nRow && column == nColumn ? text.size() : kNoPlace;
}

TiXmlDocument Parsed(const std::string& text) {
  TiXmlDocument document;
  ParseXmlText(document, text);
  return document;
}

std::vector<geSXmlElementAt> ChildElements(const TiXmlElement* pElement) {
  std::vector<geSXmlElementAt> children;
  for (const TiXmlElement* pChild = pElement->FirstChildElement(); pChild;
       pChild = pChild->NextSiblingElement())
    children.push_back({pChild->ValueStr(), pChild->Row()});
  return children;
}

}  // namespace

void ParseXmlText(TiXmlDocument& document, std::string text) {
  // The longest UTF-8 sequence is four bytes: its lead byte then steps onto one of these zeros.
  constexpr size_t kZerosAfterText = 4;
  if (const size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  text.append(kZerosAfterText, '\0');
  document.Parse(text.c_str());
}

void geCXmlTextReader::Read(TiXmlDocument& document, std::string text) {
  m_vUnclosed.clear();
  m_vEmptied.clear();
  m_vInsertions.clear();
  if (const size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  size_t nFirstOffset = 0;
  for (int nRepairs = 0;; ++nRepairs) {
    document.Clear();
    ParseXmlText(document, text);
    SRepair repair;
    if (!document.Error() || nRepairs == kMaxRepairs ||
        !FindRepair(document, text, nFirstOffset, repair))
      break;
    m_vInsertions.push_back({document.ErrorRow(), document.ErrorCol(), repair.strEndTags.size()});
    text.insert(repair.nOffset, repair.strEndTags);
    nFirstOffset = repair.nOffset + repair.strEndTags.size();
  }
  for (const auto& [nRow, nColumn] : m_vEmptied) LeaveOutContent(&document, nRow, nColumn);
}

int geCXmlTextReader::ColumnInTextGiven(int nRow, int nColumn) const {
  for (auto it = m_vInsertions.rbegin(); it != m_vInsertions.rend(); ++it)
    if (it->nRow == nRow && nColumn > it->nColumn) nColumn -= static_cast<int>(it->nLength);
  return nColumn;
}

bool geCXmlTextReader::FindRepair(const TiXmlDocument& document, const std::string& text,
                                  size_t nFirstOffset, SRepair& repair) {
  const int nError = document.ErrorId();
  if (nError != TiXmlBase::TIXML_ERROR_READING_END_TAG &&
      nError != TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE)
    return false;
  const std::vector<const TiXmlElement*> open = LastElements(document);
  if (open.empty()) return false;

  // The place TinyXML stopped at: an end tag other than the open element's, or the end of the
  // text (a text running into it is reported at no place). Found by TinyXML's own count: the text
  // cut there and given a nameless end tag must stop at the same place.
  size_t nOffset = kNoPlace;
  if (document.ErrorRow() == 0) {
    nOffset = text.size();
  } else {
    for (const bool bUtf8 : {false, true}) {
      const size_t nAt = OffsetOf(text, document.ErrorRow() - 1, document.ErrorCol() - 1,
                                  document.TabSize(), bUtf8);
      if (nAt == text.size()) {
        nOffset = nAt;
        break;
      }
      if (nAt == kNoPlace || text.compare(nAt, 2, "</") != 0) continue;
      const TiXmlDocument cut = Parsed(text.substr(0, nAt) + "</>");
      if (cut.ErrorId() == nError && cut.ErrorRow() == document.ErrorRow() &&
          cut.ErrorCol() == document.ErrorCol()) {
        nOffset = nAt;
        break;
      }
    }
  }
  if (nOffset == kNoPlace || nOffset < nFirstOffset) return false;

  // The open elements are those whose end tags, put in there, make the text before it whole: with
  // fewer, one stays open at its end.
  const std::string before = text.substr(0, nOffset);
  size_t nOpen = 0;
  for (size_t n = 1; n <= std::min(open.size(), kMaxOpenDepth) && !nOpen; ++n)
    if (!Parsed(before + EndTags(open, 0, n)).Error()) nOpen = n;
  if (!nOpen) return false;

  geSUnclosedElement unclosed;
  unclosed.error = {document.ErrorDesc(), document.ErrorRow(),
                    ColumnInTextGiven(document.ErrorRow(), document.ErrorCol())};
  size_t nLeftOpen = 0;
  if (nOffset == text.size()) {
    // The file ends inside them all: the outermost is taken to end with it.
    unclosed.bAtFileEnd = true;
    unclosed.end = {open[0]->ValueStr(), open[0]->Row()};
    nLeftOpen = 1;
    if (nOpen == 1) {
      unclosed.element = unclosed.end;
      unclosed.bKeepsContent = true;
    }
  } else {
    // The end tag met closes the nearest open element of its name; those inside it are left open.
    const size_t nNameStart = nOffset + 2;
    const size_t nNameEnd = std::min(text.find_first_of(" \t\r\n/>", nNameStart), text.size());
    const std::string name = text.substr(nNameStart, nNameEnd - nNameStart);
    size_t nClosed = nOpen - 1;
    while (nClosed > 0 && open[nClosed - 1]->ValueStr() != name) --nClosed;
    if (nClosed == 0)
      return false;  // an end tag that closes nothing open: no telling where to go on
    unclosed.end = {name, document.ErrorRow()};
    nLeftOpen = nClosed;
  }
  if (!unclosed.bKeepsContent) {
    const TiXmlElement* pLeftOpen = open[nLeftOpen];
    unclosed.element = {pLeftOpen->ValueStr(), pLeftOpen->Row()};
    unclosed.leftOut = ChildElements(pLeftOpen);
    m_vEmptied.emplace_back(pLeftOpen->Row(), pLeftOpen->Column());
  }
  repair.nOffset = nOffset;
  repair.strEndTags = EndTags(open, unclosed.bAtFileEnd ? 0 : nLeftOpen, nOpen);
  m_vUnclosed.push_back(std::move(unclosed));
  return true;
}

bool geCXmlTextReader::LeaveOutContent(TiXmlNode* pNode, int nRow, int nColumn) {
  for (TiXmlNode* pChild = pNode->FirstChild(); pChild; pChild = pChild->NextSibling()) {
    if (!pChild->ToElement()) continue;
    if (pChild->Row() == nRow && pChild->Column() == nColumn) {
      pChild->Clear();
      return true;
    }
    if (LeaveOutContent(pChild, nRow, nColumn)) return true;
  }
  return false;
}
