/*
 * Configures a grid font: reads the scales, the two texture paths and the blending flag into the
 * glyph sprite, then cuts 256 glyphs, one per byte code, from a 16 × 16 grid in texture
 * coordinates. Each cell is 1/CharWidth wide and 1/CharHeight high. All reads go through the
 * property bag, which holds values only for the names RegisterProperties added, since it ignores
 * unregistered ones.
 */
#include "framework/NormalTextureFont.h"

#include "framework/Logger.h"
#include "framework/ParamValue.h"

namespace {

const char* const kProperties[] = {"Texture",    "AlphaTexture", "AlphaBlending", "StartChars",
                                   "EndChars",   "CharWidth",    "CharHeight",    "WidthSpacing",
                                   "HeightSpacing", "ScaleWidth", "ScaleHeight",  "CharOffset"};
// The grid always has 16 rows and 16 columns, whatever CharWidth and CharHeight say; those only
// set the cell size.
constexpr int kGridSide = 16;
constexpr float kDefaultCells = 16.0f;

}  // namespace

void geCNormalTextureFont::RegisterProperties() {
  geCBaseNode::RegisterProperties();
  for (const char* szName : kProperties) m_Properties.Register(szName);
}

float geCNormalTextureFont::ReadCellCount(const TiXmlElement* pElement, const char* szName) {
  // A text that holds no number is said to count as the default, and so it does.
  const float fValue = geHasFontProperty(m_Properties, szName)
                           ? static_cast<float>(geReadNumberProperty(m_Properties, pElement,
                                                                     szName, kDefaultCells))
                           : 0.0f;
  // An absent property gives 0 here, and "0" or "-4" fail too, so each falls to the default with a
  // warning; the result is always positive, which the divisions in Configure rely on.
  if (fValue > 0.0f) return fValue;
  g_GameLogger.Log("WARNING: font '%s' has no usable %s, %d used\n", GetName(), szName,
                   static_cast<int>(kDefaultCells));
  return kDefaultCells;
}

void geCNormalTextureFont::Configure(TiXmlElement* pElement) {
  geCBaseNode::Configure(pElement);
  const float fScaleWidth = geReadFloatProperty(m_Properties, pElement, "ScaleWidth", 0.15f);
  const float fScaleHeight = geReadFloatProperty(m_Properties, pElement, "ScaleHeight", 0.15f);
  m_strTexture = geHasFontProperty(m_Properties, "Texture") ? m_Properties.GetString("Texture")
                                                            : "fonts/default.png";
  m_strAlphaTexture = geHasFontProperty(m_Properties, "AlphaTexture")
                          ? m_Properties.GetString("AlphaTexture")
                          : "fonts/default_a.png";
  m_Glyphs.CreateSprite(GetName(), m_strTexture, m_strAlphaTexture,
                        geReadFontFlag(m_Properties, pElement, "AlphaBlending"));

  m_fCharWidth = ReadCellCount(pElement, "CharWidth");
  m_fCharHeight = ReadCellCount(pElement, "CharHeight");
  // The default is the member's current value, so an absent WidthSpacing or HeightSpacing leaves
  // the value unchanged.
  m_fWidthSpacing = static_cast<float>(
      geReadNumberProperty(m_Properties, pElement, "WidthSpacing", m_fWidthSpacing));
  m_fHeightSpacing = static_cast<float>(
      geReadNumberProperty(m_Properties, pElement, "HeightSpacing", m_fHeightSpacing));
  m_nCharOffset = geReadIntProperty(m_Properties, pElement, "CharOffset", 0);

  // With CharWidth 32, du is 0.03125, so column 3 spans u from 0.09375 to 0.125.
  const float du = 1.0f / m_fCharWidth;
  const float dv = 1.0f / m_fCharHeight;
  for (int r = 0; r < kGridSide; ++r) {
    for (int c = 0; c < kGridSide; ++c) {
      // The byte code runs row by row: row 2, column 1 gives code 33.
      geSGlyph* pGlyph =
          m_Glyphs.MakeGlyph(static_cast<BYTE>(r * kGridSide + c), fScaleWidth, fScaleHeight);
      geCGlyphSprite::SetCell(pGlyph, c * du, r * dv, (c + 1) * du, (r + 1) * dv);
    }
  }
  m_Glyphs.FillQuads(nullptr);
}
