// Menu pictures: what their properties make of them and what one draw asks of the renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"

namespace {

// Adds two helpers to the shared menu fixture: one builds a single picture node, the other pushes
// a point through a matrix so the tests can check corners.
class MenuPictureTest : public MenuFixture {
 protected:
  // Puts the attribute text into the one Param element of a MenuPicture named P, so `params` must
  // be well-formed XML attributes; the result of Build is returned unchecked and each test
  // compares it against null.
  CMenuPicture* Picture(const std::string& params) {
    return Build<CMenuPicture>("<Node Type=\"MenuPicture\" Name=\"P\"><Param " + params +
                               "/></Node>");
  }
  // D3DXVec3TransformCoord treats (x, y, 0) as a point and divides by w; the result is copied into
  // a CVector3 so the tests can compare its fields.
  static CVector3 Transform(const D3DXMATRIX* m, float x, float y) {
    D3DXVECTOR3 out;
    const D3DXVECTOR3 in(x, y, 0.0f);
    D3DXVec3TransformCoord(&out, &in, m);
    return {out.x, out.y, out.z};
  }
};

TEST_F(MenuPictureTest, OneDrawRecordsItsStatesTransformAndVertices) {
  // 1600 × 1200 is twice 800 × 600, so the world matrix below carries a factor of 2 on both axes.
  SetScreenSize(1600, 1200);
  m_folder.Write("face.dds", "image");
  // Each script function notes its own number: the update notes 3, and the hooks around rendering
  // note 1 and 2, so their order shows up in m_notes.
  m_folder.Write("events.as",
                 "void OnUpdate() { Note(3); }\n"
                 "void before_Render() { Note(1); }\n"
                 "void after_Render() { Note(2); }\n");
  CMenuPicture* picture = Picture(
      R"(Width="100" Height="50" Translation="10;20;0" Tex0="face.dds" Color="1;0.5;0" ScriptFile="events.as")");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(m_menuTop.textures.loadAllCalls, 1);
  picture->Update(nullptr);
  // The test expects OnUpdate to have run twice for a single Update call.
  EXPECT_EQ(m_notes, (std::vector<int>{3, 3}));
  m_notes.clear();
  // The stack top is copied before the draw so the check after it can show that Render leaves the
  // item's matrix exactly as it was.
  const D3DXMATRIX before = *picture->GetMatrixStack()->GetTop();
  picture->Render(0);
  EXPECT_EQ(m_notes, (std::vector<int>{1, 2}));

  // The whole renderer log is compared as one list, so any added, dropped or reordered call fails
  // the test: the transform, the states and stages, the draw, and then the resets at the end.
  const std::vector<std::string> expected = {
      "transform 256",     "state 27=1",  "state 19=5",  "state 20=6",  "state 22=1",
      "state 137=0",       "stage 0 1=4", "stage 0 2=2", "stage 0 3=1", "stage 0 4=4",
      "stage 0 5=2",       "stage 0 6=1", "stage 1 1=1", "stage 1 4=1", "vertex shader null",
      "pixel shader null", "fvf 322",     "primitive",   "fvf 0",       "stage 0 1=1",
      "stage 0 4=1",       "state 27=0"};
  EXPECT_EQ(Renderer().calls, expected);
  using Sampler = std::array<UINT, 3>;
  // The third value of each sampler entry is the address mode that ColourAndTiling varies: 3 when
  // untiled and 1 when tiled.
  EXPECT_EQ(Renderer().samplerStates, (std::vector<Sampler>{{0, 1, 3}, {0, 2, 3}}));
  EXPECT_EQ(m_menuTop.textures.made.at(0)->setStages, std::vector<WORD>{0});
  // The item's transform, then the stretch to the screen.
  const D3DXMATRIX world = World(0);
  // Translation (10, 20) stretched by the screen factor 2 gives a scale of 2 and an offset of (20,
  // 40).
  EXPECT_EQ(world._11, 2.0f);
  EXPECT_EQ(world._22, 2.0f);
  EXPECT_EQ(world._41, 20.0f);
  EXPECT_EQ(world._42, 40.0f);
  // The comparison is bytewise, so even a tiny float drift left on the stack top after the draw
  // fails it.
  EXPECT_EQ(0, std::memcmp(picture->GetMatrixStack()->GetTop(), &before, sizeof before));

  const auto& draw = Renderer().primitives.at(0);
  EXPECT_EQ(draw.type, 4u);
  // Two primitives cover the six vertices checked below, drawn as two triangles without an index.
  EXPECT_EQ(draw.primitiveCount, 2u);
  EXPECT_EQ(draw.stride, 24u);
  // Color "1;0.5;0" gives red FF and green 80 (0.5 × 255 rounds to 128). Because the alpha byte
  // follows the blue byte, which is 0, alpha is 00 as well.
  const DWORD color = 0x00FF8000;
  const std::vector<geSMenuVertex> vertices = Vertices(0);
  // Each corner is shifted by −0.5, so a width of 100 runs from −0.5 to 99.5 and a height of 50
  // from −0.5 to 49.5. v is 1 on the lower edge and 0 on the upper one. The two triangles share
  // (99.5, −0.5) and (−0.5, 49.5).
  const geSMenuVertex want[] = {{-0.5f, -0.5f, 0, color, 0, 1}, {99.5f, -0.5f, 0, color, 1, 1},
                                {-0.5f, 49.5f, 0, color, 0, 0}, {99.5f, -0.5f, 0, color, 1, 1},
                                {99.5f, 49.5f, 0, color, 1, 0}, {-0.5f, 49.5f, 0, color, 0, 0}};
  ASSERT_EQ(vertices.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(vertices[i].x, want[i].x);
    EXPECT_EQ(vertices[i].y, want[i].y);
    EXPECT_EQ(vertices[i].z, 0.0f);
    EXPECT_EQ(vertices[i].dwColor, want[i].dwColor);
    EXPECT_EQ(vertices[i].u, want[i].u);
    EXPECT_EQ(vertices[i].v, want[i].v);
  }
}

TEST_F(MenuPictureTest, ColourAndTiling) {
  struct Case {
    const char* params;
    DWORD color;
    float u, v;
    UINT address;
  } cases[] = {
      {"", 0xFFFFFFFF, 1, 1, 3},                  // opaque white until a colour is set
      {R"(Color="1;0;0")", 0x00FF0000, 1, 1, 3},  // the blue byte is the alpha too
      {R"(Color="1;1;1;0.5")", 0xFFFFFFFF, 1, 1, 3},
      {R"(Color="2;-1;0.2")", 0x33FF0033, 1, 1, 3},
      {R"(Tiled="1")", 0xFFFFFFFF, 4, 2, 1},  // 256 × 128 units of a 64-texel texture
      {R"(Tiled="2")", 0xFFFFFFFF, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // The logs are cleared for each case so that Vertices(0) and samplerStates[0] refer to this
    // case's draw and not an earlier one.
    m_menuTop.renderer.primitives.clear();
    m_menuTop.renderer.samplerStates.clear();
    CMenuPicture* picture = Picture(std::string(R"(Width="256" Height="128" )") + c.params);
    ASSERT_NE(picture, nullptr);
    // The texture is set to 64 × 64 before rendering, so tiling gives u = 256 / 64 = 4 and v = 128
    // / 64 = 2.
    m_menuTop.textures.made.back()->width = 64;
    m_menuTop.textures.made.back()->height = 64;
    // For "2;-1;0.2", red clamps to FF, green clamps to 00, and blue is 0.2 × 255 = 51 = 0x33;
    // alpha repeats blue, which gives 0x33FF0033. A fourth field of 0.5 still leaves alpha at FF.
    EXPECT_EQ(picture->GetColor(), c.color);
    picture->Render(0);
    const std::vector<geSMenuVertex> vertices = Vertices(0);
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_EQ(vertices[1].dwColor, c.color);
    EXPECT_EQ(vertices[1].u, c.u);
    EXPECT_EQ(vertices[1].v, c.v);
    ASSERT_EQ(m_menuTop.renderer.samplerStates.size(), 2u);
    // Only Tiled="1" switches the address mode to 1; Tiled="2" draws the same as no tiling.
    EXPECT_EQ(m_menuTop.renderer.samplerStates[0][2], c.address);
  }
}

TEST_F(MenuPictureTest, ScaleRotationAndEnabledState) {
  // The first field of "Scale" is the vertical factor.
  CMenuPicture* scaled = Picture(R"(Width="100" Height="50" Scale="2;1;1")");
  // With Scale="2;1;1", the corner (100, 50) lands at (100, 100): the first factor doubled y and
  // left x alone.
  const CVector3 corner = Transform(scaled->GetMatrixStack()->GetTop(), 100, 50);
  EXPECT_FLOAT_EQ(corner.x, 100.0f);
  EXPECT_FLOAT_EQ(corner.y, 100.0f);

  // Turned about its own bottom-left corner, then moved.
  CMenuPicture* turned = Picture(R"(Width="100" Height="50" RotationZ="90" Translation="10;20;0")");
  const D3DXMATRIX* top = turned->GetMatrixStack()->GetTop();
  // After a 90° turn about the origin and a move to (10, 20), the origin lands on (10, 20) and the
  // unit x step points along +y, reaching (10, 21).
  const CVector3 origin = Transform(top, 0, 0);
  const CVector3 right = Transform(top, 1, 0);
  EXPECT_FLOAT_EQ(origin.x, 10.0f);
  EXPECT_FLOAT_EQ(origin.y, 20.0f);
  EXPECT_NEAR(right.x, 10.0f, 1e-5);
  EXPECT_NEAR(right.y, 21.0f, 1e-5);
  // The configured translation is still reported unchanged after the rotation is applied.
  EXPECT_EQ(*turned->GetTranslation(), CVector3(10, 20, 0));

  CMenuPicture* hidden = Picture(R"(Enabled="0")");
  EXPECT_TRUE(hidden->IsEnabled());

  // The item lets its matrix stack go with itself.
  ID3DXMatrixStack* stack = hidden->GetMatrixStack();
  // The test's own reference keeps the stack alive past RemoveChild. When Release then returns 0,
  // the item has dropped the only other reference.
  stack->AddRef();
  m_root->RemoveChild(hidden);
  EXPECT_EQ(stack->Release(), 0u);
}

TEST_F(MenuPictureTest, TextureImagesAndTheEmptyFallback) {
  m_folder.Write("face.dds", "image");
  m_folder.Write("face_a.dds", "alpha");
  struct Case {
    const char* params;
    const char* tex0;  // the property afterwards
    const char* image;
    const char* alpha;
    const char* named;  // the warning of a missing image, or null
  } cases[] = {
      {R"(Tex0="face.dds" Alpha0="face_a.dds")", "face.dds", "face.dds", "face_a.dds", nullptr},
      {R"(Tex0="face.dds" Alpha0="gone.dds")", "face.dds", "face.dds", "",
       "line 1: Alpha0=\"gone.dds\" names no file, so picture 'P' is drawn without its alpha image\n"},
      {R"(Tex0="gone.dds" Alpha0="face_a.dds")", "empty.dds", "empty.dds", "face_a.dds",
       "line 1: Tex0=\"gone.dds\" names no file, so picture 'P' is drawn without an image\n"},
      {"", "", "empty.dds", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // Counting the log first limits the check to warnings written while this case builds and
    // re-applies its properties.
    const size_t linesBefore = GameLogLines().size();
    CMenuPicture* picture = Picture(c.params);
    ASSERT_NE(picture, nullptr);
    // Checking that find and rfind agree below shows there is exactly one warning, even though the
    // properties are applied a second time.
    picture->ApplyProperties();  // applied again, it says nothing more
    const std::vector<std::string> lines = GameLogLines();
    std::string said;
    for (size_t i = linesBefore; i < lines.size(); ++i)
      if (lines[i].find("names no file") != std::string::npos) said += lines[i] + "\n";
    if (c.named) {
      EXPECT_NE(said.find(c.named), std::string::npos) << said;
      EXPECT_EQ(said.find("names no file"), said.rfind("names no file")) << said;
    } else {
      EXPECT_EQ(said, "");
    }
    // A missing Tex0 is replaced by "empty.dds" in the property itself, while an empty Tex0 keeps
    // its empty property and still loads "empty.dds".
    EXPECT_EQ(picture->GetProperties()->GetString("Tex0"), c.tex0);
    ASSERT_EQ(picture->GetTexture(), m_menuTop.textures.made.back().get());
    // Slot 1 holds the colour image and slot 4 the alpha image, and a missing alpha file leaves
    // slot 4 empty.
    EXPECT_EQ(m_menuTop.textures.made.back()->names[1], c.image);
    EXPECT_EQ(m_menuTop.textures.made.back()->names[4], c.alpha);
  }
  // Four cases give four loads, so the second ApplyProperties in each case does not load the
  // textures again.
  EXPECT_EQ(m_menuTop.textures.loadAllCalls, 4);
}

}  // namespace
