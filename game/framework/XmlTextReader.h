#pragma once
// Reading the text of an XML file into a TinyXML document, on past the elements left open.
//
// An element whose end tag never comes (the commonest slip by hand being a start tag ended by '>'
// where '/>' was meant) makes TinyXML stop at the end tag of the element around it and leaves
// everything after the open start tag nested inside it. Where that content belongs cannot be told,
// so it is left out: the open element keeps its attributes and loses what it held. The end tag
// that was met is then taken as written (or, at the end of the file, the outermost element is taken
// to end there) and the text after it is read on. Any other mistake ends the reading where it
// stands, as TinyXML leaves it.
#include <tinyxml.h>

#include <string>
#include <vector>

// Parses the text up to its first zero byte. TinyXML steps over a whole UTF-8 sequence at its
// lead byte, so a text that ends inside one would be read past its end: the text is parsed from
// a copy with zeros enough after it.
void ParseXmlText(TiXmlDocument& document, std::string text);

// What TinyXML said of a mistake, at its line and column (from 1; 0 where it names no place).
struct geSXmlError {
  std::string strText;
  int nRow = 0;
  int nColumn = 0;
};

// An element at its line.
struct geSXmlElementAt {
  std::string strName;
  int nRow = 0;
};

// An element left open and what became of it.
struct geSUnclosedElement {
  geSXmlError error;        // TinyXML's words where it met the end
  geSXmlElementAt element;  // the outermost element left open
  // What ended the element around it: the end tag met (at its line), or, at the end of the file,
  // the outermost element of the file, which is taken to end there.
  geSXmlElementAt end;
  bool bAtFileEnd = false;
  // Only the outermost element is left open at the end of the file: it keeps all it holds.
  bool bKeepsContent = false;
  std::vector<geSXmlElementAt> leftOut;  // the elements it held, left out with all they hold
};

class geCXmlTextReader {
 public:
  // Reads `text` (up to its first zero byte) into `document`. The document comes back with
  // TinyXML's error only where the reading ended before the end of the text.
  void Read(TiXmlDocument& document, std::string text);
  // The elements left open, in the order they were met.
  const std::vector<geSUnclosedElement>& GetUnclosed() const { return m_vUnclosed; }
  // The column of a place in the last text read, as it stands in the text given: the end tags
  // put in to close elements left open move what follows them on their line.
  int ColumnInTextGiven(int nRow, int nColumn) const;

 private:
  // A place in the text (from 0) and the end tags put in there.
  struct SInsertion {
    int nRow = 0;
    int nColumn = 0;
    size_t nLength = 0;
  };
  struct SRepair {
    size_t nOffset = 0;
    std::string strEndTags;
  };

  // Closes the elements left open where TinyXML stopped; false when the mistake is another.
  bool FindRepair(const TiXmlDocument& document, const std::string& text, size_t nFirstOffset,
                  SRepair& repair);
  // Empties the element that stands there; false when none does.
  static bool LeaveOutContent(TiXmlNode* pNode, int nRow, int nColumn);

  std::vector<geSUnclosedElement> m_vUnclosed;
  // Where the elements that lose their content stand (from 0), in the text as read at last.
  std::vector<std::pair<int, int>> m_vEmptied;
  std::vector<SInsertion> m_vInsertions;
};
