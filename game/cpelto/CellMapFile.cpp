#include "cpelto/CellMapFile.h"

#include <cctype>
#include <cstdio>

#include "ZKDXInterface.h"
#include "framework/EngineGlobals.h"
#include "framework/Logger.h"

bool ReadCellMapFile(const char* szFile, const char* szWhat, DWORD dwWidth, DWORD dwHeight,
                     std::vector<char>& codes) {
  CVirtualFileSystemInterface* pFiles = g_pZeKorb ? g_pZeKorb->GetVFSInterface() : nullptr;
  VFSFile* pFile = pFiles && szFile ? pFiles->OpenNormalFile(szFile, "rt") : nullptr;
  if (!pFile) {
    g_GameLogger.Log("ERROR: can't open %s '%s'\n", szWhat, szFile ? szFile : "");
    return false;
  }
  codes.assign(static_cast<size_t>(dwWidth) * dwHeight, '0');
  // Cells are read in order whatever the lines: a line of another length than a row moves every
  // cell after it, so the first such line is named.
  int nLine = 1;
  DWORD dwCellsOnLine = 0;
  bool bLineNamed = false;
  auto EndLine = [&] {
    if (dwCellsOnLine != 0 && dwCellsOnLine != dwWidth && !bLineNamed) {
      bLineNamed = true;
      g_GameLogger.Log("WARNING: %s '%s' line %d holds %u cells, but a row is %u wide: the cells are read in order "
                       "across the lines, so those after it stand on other cells than the line shows\n",
                       szWhat, szFile, nLine, dwCellsOnLine, dwWidth);
    }
    ++nLine;
    dwCellsOnLine = 0;
  };
  bool bEnded = false;
  for (int y = static_cast<int>(dwHeight) - 1; y >= 0 && !bEnded; --y) {
    for (DWORD x = 0; x < dwWidth && !bEnded; ++x) {
      int nChar = pFile->Getc();
      while (nChar != EOF && !isalnum(static_cast<unsigned char>(nChar))) {
        if (nChar == '\n') EndLine();
        nChar = pFile->Getc();
      }
      if (nChar == EOF) {
        // A short file would otherwise be read past its end for ever.
        bEnded = true;
        g_GameLogger.Log("WARNING: %s '%s' ends before cell (%u, %d)\n", szWhat, szFile, x, y);
      } else {
        codes[static_cast<size_t>(y) * dwWidth + x] = static_cast<char>(nChar);
        ++dwCellsOnLine;
      }
    }
  }
  if (!bEnded) {
    // The rest of the last line read: a last row too long is named too.
    for (int nChar = pFile->Getc(); nChar != EOF && nChar != '\n'; nChar = pFile->Getc())
      if (isalnum(static_cast<unsigned char>(nChar))) ++dwCellsOnLine;
    EndLine();
  }
  pFile->Close();
  return true;
}
