/*
 * A font whose glyphs are listed one Char element each, with UV corners into a texture. Configure
 * reads the scale and flip settings first and builds a glyph from every Char. It then creates the
 * glyph sprite from the Texture and AlphaTexture properties and fills the per-code quads. The
 * properties must be registered with RegisterProperties before Configure, so that Param values of
 * these names are kept and can be read.
 */
#include "framework/ExtendedTexturedFont.h"

#include <tinyxml.h>

#include "framework/Logger.h"
#include "framework/ParamValue.h"

namespace {

// The property names the font registers; Configure reads all of them through m_Properties.
const char* const kProperties[] = {"Texture",        "AlphaTexture", "UVCoordinatesFromLW",
                                   "AlphaBlending",  "ScaleWidth",   "ScaleHeight"};

// A corner coordinate of a Char; one it does not give is 0.
double ReadNumber(const TiXmlElement* pChar, const char* szName) {
  const char* szValue = pChar->Attribute(szName);
  // A missing attribute gives 0 without calling the reader. A present but malformed one is left to
  // the number reader, with 0 as its default.
  return szValue ? geReadNumberText(pChar, szName, szValue, 0.0) : 0.0;
}

}  // namespace

size_t geCExtendedTexturedFont::GetClassSize() const { return sizeof(geCExtendedTexturedFont); }

void geCExtendedTexturedFont::RegisterProperties() {
  geCBaseNode::RegisterProperties();
  for (const char* szName : kProperties) m_Properties.Register(szName);
}

void geCExtendedTexturedFont::Configure(TiXmlElement* pElement) {
  geCBaseNode::Configure(pElement);
  // The flags count only when they read exactly as 1; any other number leaves them off.
  const bool bFlipV = geReadFontFlag(m_Properties, pElement, "UVCoordinatesFromLW");
  const float fScaleWidth = geReadFloatProperty(m_Properties, pElement, "ScaleWidth", 1.0f);
  const float fScaleHeight = geReadFloatProperty(m_Properties, pElement, "ScaleHeight", 1.0f);
  // Every Char child is read, in document order; none at all gives a font with no glyphs, which
  // the log line then shows as 0.
  for (TiXmlElement* pChar = pElement ? pElement->FirstChildElement("Char") : nullptr; pChar;
       pChar = pChar->NextSiblingElement("Char"))
    ReadChar(pChar, bFlipV, fScaleWidth, fScaleHeight);
  g_GameLogger.Log("-Number of chars in font '%s' = %d\n", GetName(),
                   m_Glyphs.GetNumberOfGlyphs());

  m_strTexture = m_Properties.GetString("Texture");
  m_strAlphaTexture = m_Properties.GetString("AlphaTexture");
  m_Glyphs.CreateSprite(GetName(), m_strTexture, m_strAlphaTexture,
                        geReadFontFlag(m_Properties, pElement, "AlphaBlending"));
  // Codes without a glyph of their own show the "0" glyph in their quad, when there is one.
  m_Glyphs.FillQuads(m_Glyphs.GetGlyph('0'));
  // Any texts queued before configuration are dropped.
  m_vTexts.clear();
}

void geCExtendedTexturedFont::ReadChar(TiXmlElement* pChar, bool bFlipV, float fScaleWidth,
                                       float fScaleHeight) {
  // A Char with no Name, or an empty one, is logged and skipped, so it never creates a glyph.
  const char* szName = pChar->Attribute("Name");
  if (!szName || !*szName) {
    g_GameLogger.Log("WARNING: Char without Name in font '%s' skipped\n", GetName());
    return;
  }
  // Only the first byte of Name is the glyph code. For example, Name="Ab" makes the glyph for 'A',
  // and the rest is ignored.
  geSGlyph* pGlyph = m_Glyphs.MakeGlyph(static_cast<BYTE>(szName[0]), fScaleWidth, fScaleHeight);
  const float fLeft = static_cast<float>(ReadNumber(pChar, "UpperLeftU"));
  const float fRight = static_cast<float>(ReadNumber(pChar, "LowerRightU"));
  float fTop = static_cast<float>(ReadNumber(pChar, "UpperLeftV"));
  float fBottom = static_cast<float>(ReadNumber(pChar, "LowerRightV"));
  // Flipping measures V from the opposite edge. For example, UpperLeftV 0.25 becomes 0.75, and
  // LowerRightV 0.5 stays 0.5.
  if (bFlipV) {
    fTop = 1.0f - fTop;
    fBottom = 1.0f - fBottom;
  }
  geCGlyphSprite::SetCell(pGlyph, fLeft, fTop, fRight, fBottom);
}
