/*
 * Reads a shader file one line at a time and remembers where each line starts, so its line number
 * can be counted from the file's bytes only when asked.
 */
#include "shaders/ShaderFileLines.h"

#include <algorithm>
#include <cstring>

#include "core/Tokenizer.h"

bool CShaderFileLines::Next() {
  // Taken before Gets, so it marks the start of the line about to be read.
  m_LineStart = m_pFile->Tell();
  m_bHasLine = m_pFile->Gets(m_szLine, kLineSize) != nullptr;
  if (!m_bHasLine) m_szLine[0] = '\0';
  Split();
  return m_bHasLine;
}

UINT CShaderFileLines::LineNumber() {
  // Reading was sent back before the counted part, so counting starts again from the top.
  if (m_LineStart < m_CountedTo) {
    m_CountedTo = 0;
    m_dwBreaks = 0;
  }
  const LONG resume = m_pFile->Tell();
  if (m_CountedTo < m_LineStart && Seek(m_CountedTo)) {
    char buffer[1024];
    while (m_CountedTo < m_LineStart) {
      const UINT wanted = static_cast<UINT>(
          std::min<LONG>(static_cast<LONG>(sizeof buffer), m_LineStart - m_CountedTo));
      const UINT read = m_pFile->Read(buffer, 1, wanted);
      if (read == 0) break;
      m_dwBreaks += static_cast<UINT>(std::count(buffer, buffer + read, '\n'));
      m_CountedTo += static_cast<LONG>(read);
    }
    Seek(resume);
  }
  return m_dwBreaks + 1;
}

void CShaderFileLines::Split() { m_pTokenizer->Tokenize(m_szLine, CTokenizer::kCaseUpper); }

const char* CShaderFileLines::Word(int index) const { return m_pTokenizer->GetToken(index); }

bool CShaderFileLines::HasWords() const { return m_pTokenizer->GetNumberOfTokens() > 0; }

bool CShaderFileLines::BeginsWith(const char* word, const char* keyword) {
  return std::strncmp(word, keyword, std::strlen(keyword)) == 0;
}
