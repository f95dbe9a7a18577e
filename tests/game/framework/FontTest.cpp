// Fonts on the recording sprite and texture banks: glyph tables from XML, the sprite's set-up,
// drawing the queued texts quad by quad, and the font manager.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "FakeSurfaceBanks.h"
#include "GameTestZeKorbInterface.h"
#include "LogFolder.h"
#include "RecordingSpriteBank.h"
#include "framework/EngineGlobals.h"
#include "framework/ExtendedTexturedFont.h"
#include "framework/FontManager.h"
#include "framework/NormalTextureFont.h"
#include "framework/ZeKorbFont.h"

namespace {

// Returns a bool so that EXPECT_PRED2 can use it, which prints the whole log and the missing line
// when a check fails.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Gives each test an engine whose renderer records sprite and texture requests, and makes it
// reachable through g_pZeKorb; LogFolder supplies Read, so the tests can check GameEngine.log.
class FontTest : public LogFolder {
 protected:
  void SetUp() override {
    LogFolder::SetUp();
    // Both banks are set on the renderer before g_pZeKorb is published, so any font configured
    // later in a test sends its sprite and texture requests to the recorders.
    m_engine.renderer.spriteStorage = &m_sprites;
    m_engine.renderer.textureStorage = &m_textures;
    g_pZeKorb = &m_engine;
  }
  void TearDown() override {
    // g_pZeKorb points at a member of this fixture, so it is cleared before the fixture goes away
    // and no later code reaches a destroyed engine.
    g_pZeKorb = nullptr;
    LogFolder::TearDown();
  }

  // A font of the class configured from one Font element.
  template <class TFont>
  TFont* Configure(const std::string& xml) {
    // Each parsed document stays in m_documents until the fixture ends, instead of being dropped
    // once Configure returns.
    m_documents.push_back(std::make_unique<TiXmlDocument>());
    m_documents.back()->Parse(xml.c_str());
    // The document's value stands for its file name, which is why the number warnings below begin
    // "cfg\config.xml, line N".
    m_documents.back()->SetValue("cfg\\config.xml");
    auto* font = new TFont(m_root.Get());
    // Properties are registered before Configure reads the element, and every font this helper
    // builds keeps that order.
    font->RegisterProperties();
    font->Configure(m_documents.back()->RootElement());
    return font;
  }
  // at() throws when a font made no sprite, so a missing sprite fails the test instead of reading
  // past the end.
  FakeSprite& Sprite(size_t index = 0) { return *m_sprites.sprites.at(index); }
  std::string Log() const { return Read("GameEngine.log"); }

  CGameTestZeKorbInterface m_engine;
  RecordingSpriteBank m_sprites;
  FakeTextureStorage m_textures;
  geTRefPtr<geCBaseNode> m_root = new geCBaseNode(nullptr);
  std::vector<std::unique_ptr<TiXmlDocument>> m_documents;
};

// Only the first texture-coordinate set is checked.
void ExpectUV(const Vertex& vertex, float u, float v) {
  EXPECT_FLOAT_EQ(vertex.fTU[0], u);
  EXPECT_FLOAT_EQ(vertex.fTV[0], v);
}

}  // namespace

TEST_F(FontTest, NormalFontCutsTheGridAndSetsUpItsSprite) {
  Configure<geCNormalTextureFont>(
      "<Font Name='Grid'><Param CharWidth='16' CharHeight='16' Texture='f.png'"
      " AlphaTexture='f_a.png' AlphaBlending='1' ScaleWidth='0.5' ScaleHeight='1'/></Font>");
  ASSERT_EQ(m_sprites.requests.size(), 1u);
  const RecordingSpriteBank::Request& request = m_sprites.requests[0];
  EXPECT_EQ(request.name, "Grid");
  // One quad for each byte code, 0 to 255.
  EXPECT_EQ(request.quadCount, 256u);
  EXPECT_EQ(request.textureCount, 1u);
  EXPECT_EQ(request.material, nullptr);
  EXPECT_EQ(request.orientationFlags, 8u);
  EXPECT_EQ(request.reuse, 0u);
  // A screen-space sprite takes transformed positions; the colour comes from the bone indices.
  EXPECT_EQ(request.elements[0].Usage, D3DDECLUSAGE_POSITIONT);
  EXPECT_EQ(request.elements[0].Type, D3DDECLTYPE_FLOAT4);
  EXPECT_EQ(request.elements[1].Usage, D3DDECLUSAGE_COLOR);
  EXPECT_EQ(request.elements[2].Usage, D3DDECLUSAGE_TEXCOORD);
  EXPECT_EQ(request.elements[2].Type, D3DDECLTYPE_FLOAT2);
  ASSERT_EQ(m_textures.made.size(), 1u);
  EXPECT_EQ(m_textures.made[0]->names[0], "f.png");
  // Slot 0 of the texture holds the colour image and slot 4 holds the alpha image.
  EXPECT_EQ(m_textures.made[0]->names[4], "f_a.png");
  EXPECT_EQ(request.surfaceTextures[0]->pTextureImage, m_textures.made[0].get());
  EXPECT_EQ(request.surfaceTextures[0]->mtxMatrix.m[0][0], 1.0f);

  FakeSprite& sprite = Sprite();
  EXPECT_EQ(sprite.zTest, 0u);
  EXPECT_EQ(sprite.zWrite, 0u);
  EXPECT_EQ(sprite.alphaBlending, 1u);
  EXPECT_EQ(sprite.blendSource, 5u);
  EXPECT_EQ(sprite.blendDestination, 6u);
  // All 256 quads are filled at set-up, but none is active until text is drawn.
  EXPECT_EQ(sprite.quadsAdded, 256);
  EXPECT_EQ(std::count(sprite.quadActive.begin(), sprite.quadActive.end(), 1u), 0);

  // Code 65 sits in row 4, column 1: corners top right, top left, bottom right, bottom left.
  const std::array<Vertex, 4>& a = sprite.quads[65];
  // 16 cells across and down make each cell 1/16 = 0.0625 of the texture. 65 = 4 × 16 + 1 gives u
  // from 0.0625 to 0.125 and v from 4 × 0.0625 = 0.25 to 0.3125.
  ExpectUV(a[0], 0.125f, 0.25f);
  ExpectUV(a[1], 0.0625f, 0.25f);
  ExpectUV(a[2], 0.125f, 0.3125f);
  ExpectUV(a[3], 0.0625f, 0.3125f);
  // The corner template scaled: 0.5 × 0.5 wide, 0.5 × 1 high, y downward; no bones.
  EXPECT_FLOAT_EQ(a[0].vecPosition.x, 0.25f);
  EXPECT_FLOAT_EQ(a[3].vecPosition.y, 0.5f);
  EXPECT_EQ(a[2].wBonesIndices[3], 255);
}

TEST_F(FontTest, NormalFontDefaultsAndMissingCellCounts) {
  auto* font = Configure<geCNormalTextureFont>("<Font Name='Plain'/>");
  ASSERT_EQ(m_textures.made.size(), 1u);
  EXPECT_EQ(m_textures.made[0]->names[0], "fonts/default.png");
  EXPECT_EQ(m_textures.made[0]->names[4], "fonts/default_a.png");
  EXPECT_EQ(Sprite().alphaBlending, 0u);
  // Without cell counts the grid is 16 × 16, logged; the default scale is 0.15.
  const geSGlyph* glyph = font->GetGlyph(17);
  ASSERT_NE(glyph, nullptr);
  // Code 17 = 1 × 16 + 1, so its top-left corner sits at u 0.0625 and v 0.0625.
  ExpectUV(glyph->vertices[1], 0.0625f, 0.0625f);
  // Half the template width times the default scale: 0.5 × 0.15 = 0.075.
  EXPECT_FLOAT_EQ(glyph->vertices[0].vecPosition.x, 0.075f);
  EXPECT_PRED2(Contains, Log(), "WARNING: font 'Plain' has no usable CharWidth, 16 used\n");
  EXPECT_PRED2(Contains, Log(), "WARNING: font 'Plain' has no usable CharHeight, 16 used\n");
}

TEST_F(FontTest, NormalFontDrawsWithThePenSpacingAndOffset) {
  struct Case {
    const char* name;
    const char* params;
    std::string text;
    std::vector<UINT> active;
    // Left edge of each active quad, from the text's x of 0.1.
    std::vector<float> left;
    BYTE firstCode;  // the glyph the first active quad shows
  } cases[] = {
      // Each glyph is 0.075 wide; character k moves 0.01 × (k + 1) further.
      {"spacing", "WidthSpacing='0.01'", "AB", {0, 1}, {0.11f, 0.195f}, 'A'},
      {"offset", "CharOffset='32.7'", "A", {0}, {0.1f}, 'A' - 32},
      // Codes whose index leaves 0 to 255 have no glyph: skipped, the pen stays.
      {"below the table", "CharOffset='32'", "\x14" "A", {1}, {0.1f}, 'A' - 32},
      {"above the table", "CharOffset='-10'", "\xFA" "A", {1}, {0.1f}, 'A' + 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the sprites lets Sprite() at index 0 find this case's font and not an earlier one.
    m_sprites.sprites.clear();
    auto* font = Configure<geCNormalTextureFont>(
        std::string("<Font Name='F'><Param CharWidth='16' CharHeight='16' ") + c.params +
        "/></Font>");
    font->AddText(0.1f, 0.2f, c.text.c_str());
    font->DrawTexts();
    FakeSprite& sprite = Sprite();
    ASSERT_EQ(sprite.drawnQuads.size(), 1u);
    // Quads are numbered by the character's place in the text, not by its code, so a skipped first
    // character leaves quad 1 as the only active one.
    EXPECT_EQ(sprite.drawnQuads[0], c.active);
    for (size_t i = 0; i < c.active.size(); ++i) {
      const std::array<Vertex, 4>& quad = sprite.quads[c.active[i]];
      // Corner 1 is the top-left corner, so its x is the glyph's left edge.
      EXPECT_NEAR(quad[1].vecPosition.x, c.left[i], 1e-6f) << "quad " << c.active[i];
      EXPECT_FLOAT_EQ(quad[1].vecPosition.y, 0.2f);
    }
    const geSGlyph* glyph = font->GetGlyph(c.firstCode);
    ASSERT_NE(glyph, nullptr);
    // The bottom-right texture coordinate of the first drawn quad must match the glyph that the
    // offset chose.
    ExpectUV(sprite.quads[c.active[0]][2], glyph->vertices[2].fTU[0], glyph->vertices[2].fTV[0]);
  }
}

TEST_F(FontTest, ExtendedFontReadsItsCharsWithTheFlip) {
  auto* font = Configure<geCExtendedTexturedFont>(
      "<Font Name='Menu'><Param Texture='m.png' UVCoordinatesFromLW='1' ScaleWidth='2'"
      " ScaleHeight='4'/>"
      "<Char Name='A' UpperLeftU='0.1' UpperLeftV='0.25' LowerRightU='0.2' LowerRightV='0.5'/>"
      "<Char Name='0' UpperLeftU='0.3' UpperLeftV='0' LowerRightU='0.4' LowerRightV='0.5'/>"
      "<Char UpperLeftU='0.5'/></Font>");
  // The Char without a Name is skipped, so two glyphs remain.
  EXPECT_EQ(font->GetNumberOfGlyphs(), 2);
  EXPECT_PRED2(Contains, Log(), "-Number of chars in font 'Menu' = 2\n");
  EXPECT_PRED2(Contains, Log(), "WARNING: Char without Name in font 'Menu' skipped\n");
  ASSERT_EQ(m_textures.made.size(), 1u);
  EXPECT_EQ(m_textures.made[0]->names[4], "") << "no alpha texture was named";

  FakeSprite& sprite = Sprite();
  const std::array<Vertex, 4>& a = sprite.quads['A'];
  // With UVCoordinatesFromLW set, each v is read as 1 − v: UpperLeftV 0.25 becomes 0.75 on the top
  // corners, and LowerRightV 0.5 stays 0.5 on the bottom ones.
  ExpectUV(a[0], 0.2f, 0.75f);
  ExpectUV(a[1], 0.1f, 0.75f);
  ExpectUV(a[2], 0.2f, 0.5f);
  ExpectUV(a[3], 0.1f, 0.5f);
  // 0.5 × ScaleWidth 2 = 1 and 0.5 × ScaleHeight 4 = 2.
  EXPECT_FLOAT_EQ(a[0].vecPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(a[2].vecPosition.y, 2.0f);
  // A code without a glyph of its own shows the "0" glyph in its quad.
  ExpectUV(sprite.quads['B'][1], 0.3f, 1.0f);
  // Because the "0" glyph fills every code that has none, all 256 quads are filled.
  EXPECT_EQ(sprite.quadsAdded, 256);
}

TEST_F(FontTest, ExtendedFontWithoutZeroGlyphSkipsCodesWithoutGlyph) {
  auto* font = Configure<geCExtendedTexturedFont>(
      "<Font Name='Sparse'><Char Name='A' UpperLeftU='0' UpperLeftV='0' LowerRightU='0.5'"
      " LowerRightV='0.5'/></Font>");
  FakeSprite& sprite = Sprite();
  EXPECT_EQ(sprite.quadsAdded, 1) << "only the glyph's own quad is filled";
  EXPECT_EQ(std::count(sprite.quadActive.begin(), sprite.quadActive.end(), 1u), 0);
  font->AddText(1.0f, 0.0f, "ABA");
  font->DrawTexts();
  ASSERT_EQ(sprite.drawnQuads.size(), 1u);
  // The "B" at position 1 has neither a glyph nor a "0" to stand in, so its quad stays inactive.
  EXPECT_EQ(sprite.drawnQuads[0], (std::vector<UINT>{0, 2}));
  // "B" does not move the pen: the second "A" follows the first directly (width 0.5).
  EXPECT_FLOAT_EQ(sprite.quads[2][1].vecPosition.x, 1.5f);
}

TEST_F(FontTest, QueuedTextsDrawOneByOneAndEmptyTheQueue) {
  auto* font = Configure<geCExtendedTexturedFont>(
      "<Font Name='Q'><Char Name='0'/><Char Name='x'/></Font>");
  // Only 256 quads exist, so characters past the 256th are not drawn.
  font->AddText(0.0f, 0.0f, std::string(300, 'x').c_str());
  font->AddText(0.0f, 0.5f, "xx");
  font->DrawTexts();
  FakeSprite& sprite = Sprite();
  ASSERT_EQ(sprite.drawnQuads.size(), 2u);
  EXPECT_EQ(sprite.drawnQuads[0].size(), 256u) << "a long text shows its first 256 characters";
  // Each queued text is drawn on its own and starts again at quad 0.
  EXPECT_EQ(sprite.drawnQuads[1], (std::vector<UINT>{0, 1})) << "none of the first text's quads";
  // Quad 1 now holds the second text, placed at y 0.5, which overwrites the first text's quad 1.
  EXPECT_FLOAT_EQ(sprite.quads[1][0].vecPosition.y, 0.5f);
  font->DrawTexts();
  EXPECT_EQ(sprite.drawnQuads.size(), 2u) << "the queue was emptied";
}

TEST_F(FontTest, FontWithoutSpriteLogsAndDrawsNothing) {
  // With refuse set, the sprite bank fails every request.
  m_sprites.refuse = true;
  auto* font = Configure<geCNormalTextureFont>("<Font Name='None'/>");
  EXPECT_EQ(font->GetSprite(), nullptr);
  EXPECT_PRED2(Contains, Log(), "ERROR: can't create sprite for font 'None'\n");
  font->AddText(0.0f, 0.0f, "A");
  // The queued text is dropped without a sprite to draw it with.
  font->DrawTexts();  // nothing to draw with, and nothing breaks
}

TEST_F(FontTest, EngineFontHandsItsTextsToTheEngine) {
  auto* font = new geCZeKorbFont(m_root.Get());
  font->AddText(0.05f, 0.6f, "Frames");
  // An empty text is still passed on, with length 0.
  font->AddText(0.1f, 0.2f, "");
  font->DrawTexts();
  ASSERT_EQ(m_engine.printed.size(), 2u);
  EXPECT_EQ(m_engine.printed[0].text, "Frames");
  EXPECT_EQ(m_engine.printed[0].length, 6u);
  EXPECT_FLOAT_EQ(m_engine.printed[0].x, 0.05f);
  EXPECT_FLOAT_EQ(m_engine.printed[0].y, 0.6f);
  EXPECT_EQ(m_engine.printed[1].length, 0u);
  // The queue was emptied by the first draw, so nothing more is printed.
  font->DrawTexts();
  EXPECT_EQ(m_engine.printed.size(), 2u);
  EXPECT_EQ(font->GetSprite(), nullptr);
}

// The manager's instance pointer exists only while a manager object does.
TEST_F(FontTest, ManagerGivesIdsFromZeroAndFindsNamesInAnyCase) {
  EXPECT_EQ(geCFontManager::GetInstance(), nullptr);
  {
    geCFontManager manager;
    EXPECT_EQ(geCFontManager::GetInstance(), &manager);
    auto* first = Configure<geCExtendedTexturedFont>("<Font Name='CreditsFont'/>");
    auto* second = Configure<geCExtendedTexturedFont>("<Font Name='creditsfont'/>");
    auto* third = new geCZeKorbFont(m_root.Get());
    third->SetName("Other");
    // Ids are given from 0 upward in the order fonts are added.
    EXPECT_EQ(manager.AddFont(first), 0u);
    EXPECT_EQ(manager.AddFont(second), 1u);
    EXPECT_EQ(manager.AddFont(third), 2u);
    EXPECT_EQ(manager.GetFont(1), second);
    EXPECT_EQ(manager.GetFont(3), nullptr);
    // Names are compared without case, and of two names that differ only in case, the font added
    // first is found.
    EXPECT_EQ(manager.GetFontByName("CREDITSFONT"), first);
    EXPECT_EQ(manager.GetFontByName("other"), third);
    EXPECT_EQ(manager.GetFontByName("Missing"), nullptr);
    EXPECT_EQ(manager.GetFontByName(nullptr), nullptr);
    EXPECT_EQ(manager.GetFonts().size(), 3u);
  }
  EXPECT_EQ(geCFontManager::GetInstance(), nullptr);
}

// For the engine font, or for an id never given, GetDrawingFont returns the first added font that
// has a sprite. A font with a sprite is returned for its own id.
TEST_F(FontTest, ManagerFindsAFontThatDrawsBeforeTheEngineFont) {
  geCFontManager manager;
  auto* engine = new geCZeKorbFont(m_root.Get());
  const DWORD engineID = manager.AddFont(engine);
  // With no other font to draw, the engine font itself comes back.
  EXPECT_EQ(manager.GetDrawingFont(engineID), engine) << "the only font, though it draws nothing";
  m_sprites.refuse = true;
  auto* spriteless = Configure<geCExtendedTexturedFont>("<Font Name='None'/>");
  manager.AddFont(spriteless);
  // Only the font configured while refuse was set lacks a sprite.
  m_sprites.refuse = false;
  auto* first = Configure<geCExtendedTexturedFont>("<Font Name='First'/>");
  const DWORD firstID = manager.AddFont(first);
  auto* second = Configure<geCExtendedTexturedFont>("<Font Name='Second'/>");
  const DWORD secondID = manager.AddFont(second);
  EXPECT_EQ(manager.GetDrawingFont(engineID), first);
  EXPECT_EQ(manager.GetDrawingFont(firstID), first);
  EXPECT_EQ(manager.GetDrawingFont(secondID), second);
  EXPECT_EQ(manager.GetDrawingFont(99), first) << "an id never given";
}

// A number written with a tail is read as far as it goes, and a text that is no number takes the
// font's default; either is named once at the element's file and line, and the glyph is drawn
// with the value taken (never hidden by a scale of 0).
TEST_F(FontTest, NumbersNotWrittenAsNumbersAreNamedWithTheirLineAndTheValueTaken) {
  // The name and line come from the document's value and the element's line in the XML built
  // below.
  const std::string where = "WARNING: cfg\\config.xml, line ";
  struct Case {
    bool extended;
    const char* params;  // the Param's attributes, on line 2
    const char* chars;   // the Char elements, from line 3
    std::string warning;
    // Half the width scale, from the template's half width of 0.5: 0.04 gives 0.02, and "wide",
    // counted as 1, gives 0.5.
    float halfWidth;  // of the glyph of '0': half the width scale taken
    float left;       // its left texture coordinate
  } cases[] = {
      {true, "ScaleWidth='0.04x' ScaleHeight='0.0533'", "", where +
           "2: ScaleWidth=\"0.04x\" is read as 0.04: what follows the number is left out\n",
       0.02f, 0.0f},
      {true, "ScaleWidth='wide'", "", where + "2: ScaleWidth=\"wide\" is no number, so it counts as 1\n",
       0.5f, 0.0f},
      {true, "ScaleWidth='2' ScaleHeight=''", "", where + "2: ScaleHeight=\"\" is no number, so it counts as 1\n",
       1.0f, 0.0f},
      {true, "ScaleWidth='2'", "<Char Name='0' UpperLeftU='0.25u'/>", where +
           "3: UpperLeftU=\"0.25u\" is read as 0.25: what follows the number is left out\n",
       1.0f, 0.25f},
      {false, "ScaleWidth='tall' CharWidth='16'", "", where +
           "2: ScaleWidth=\"tall\" is no number, so it counts as 0.15\n", 0.075f, 0.0f},
      {false, "CharWidth='sixteen' ScaleWidth='0.5'", "", where +
           "2: CharWidth=\"sixteen\" is no number, so it counts as 16\n", 0.25f, 0.0f},
      {false, "CharWidth='16' WidthSpacing='0.01em'", "", where +
           "2: WidthSpacing=\"0.01em\" is read as 0.01: what follows the number is left out\n",
       0.075f, 0.0f},
      {false, "CharWidth='16' CharOffset='32 up'", "", where +
           "2: CharOffset=\"32 up\" is read as 32: what follows the number is left out\n",
       0.075f, 0.0f},
      {true, "ScaleWidth=' 0.5 ' AlphaBlending='1'", "<Char Name='0' UpperLeftU='0.5'/>", "",
       0.25f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    SCOPED_TRACE(c.chars);
    // The once-only check below counts WARNING over the whole log, so each case must begin a fresh
    // log.
    geCLogger::SetFirstWrite(true);
    m_sprites.sprites.clear();
    const std::string xml = std::string("<Font Name='F'>\n<Param ") + c.params +
                            (c.extended ? "" : " CharHeight='16'") + "/>\n" +
                            (c.extended && !*c.chars ? "<Char Name='0'/>" : c.chars) + "\n</Font>";
    geCGlyphFont* font = c.extended
                             ? static_cast<geCGlyphFont*>(Configure<geCExtendedTexturedFont>(xml))
                             : Configure<geCNormalTextureFont>(xml);
    const std::string log = Log();
    if (c.warning.empty()) {
      EXPECT_FALSE(Contains(log, "WARNING")) << log;
    } else {
      EXPECT_PRED2(Contains, log, c.warning);
      // When the first and the last WARNING are found at the same place, the log holds exactly
      // one.
      EXPECT_EQ(log.find("WARNING"), log.rfind("WARNING")) << "named once: " << log;
    }
    const geSGlyph* glyph = font->GetGlyph('0');
    ASSERT_NE(glyph, nullptr);
    // Corner 0's x is half the width scale that was taken, so a fallback value shows here, and no
    // scale of 0 does.
    EXPECT_FLOAT_EQ(glyph->vertices[0].vecPosition.x, c.halfWidth);
    if (c.extended) {
      EXPECT_FLOAT_EQ(glyph->vertices[1].fTU[0], c.left);
    }
  }
}
