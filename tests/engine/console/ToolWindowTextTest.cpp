// What the console and the tool windows draw of the names, paths and messages they show: the text
// as written, brackets, backslashes and accents included. The GUI library would read brackets and
// backslashes as its markup, and a plain char text as one character a byte, while getText() keeps
// what it was given: the tests read what is drawn (a window's rendered string, an item's drawn
// width).
#include <gtest/gtest.h>

#include <CEGUI/Font.h>
#include <CEGUI/RenderedString.h>
#include <CEGUI/RenderedStringTextComponent.h>
#include <CEGUI/widgets/FrameWindow.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/Titlebar.h>

#include <cstring>
#include <string>
#include <vector>

#include "EditorBench.h"
#include "console/FileWindow.h"
#include "console/GuiText.h"
#include "console/SceneEditor.h"
#include "console/SurfaceEditor.h"

namespace {

// A name as users have them: a folder separator, an index in brackets and an accent (UTF-8).
const std::string kName = "textures\\wall[1]_caf\xC3\xA9";

// The text parts of a rendered string, in UTF-8.
class DrawnString : public CEGUI::RenderedString {
 public:
  explicit DrawnString(const CEGUI::RenderedString& drawn) : CEGUI::RenderedString(drawn) {}
  std::string Text() const {
    std::string text;
    for (const CEGUI::RenderedStringComponent* part : d_components)
      if (auto* written = dynamic_cast<const CEGUI::RenderedStringTextComponent*>(part))
        text += written->getText().c_str();
    return text;
  }
};

std::string DrawnText(const CEGUI::Window* window) {
  return DrawnString(window->getRenderedString()).Text();
}
// A frame's title is drawn by its title bar.
std::string DrawnTitle(const CEGUI::Window* frame) {
  return DrawnText(static_cast<const CEGUI::FrameWindow*>(frame)->getTitlebar());
}
// Whether a list item draws all of `text`: it is as wide as the text written out in its font.
void ExpectDrawsWhole(const CEGUI::Window* owner, const CEGUI::ListboxItem* item,
                      const std::string& text) {
  ASSERT_NE(item, nullptr) << text;
  EXPECT_EQ(item->getPixelSize().d_width,
            owner->getFont()->getTextExtent(reinterpret_cast<const CEGUI::utf8*>(text.c_str())))
      << text << " shown as " << item->getText().c_str();
}

TEST(GuiTextTest, Utf8IsReadAsItsCharactersAndAnyOtherByteAsItsOwnCharacter) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<CEGUI::utf32> characters;
  };
  const Case cases[] = {
      {"markup characters", "a\\[b]", {'a', '\\', '[', 'b', ']'}},
      {"two, three and four bytes",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       {0xE9, 0x20AC, 0x1F600}},
      {"a single-byte accent", "caf\xE9", {'c', 'a', 'f', 0xE9}},
      {"a sequence cut by the end", "a\xC3", {'a', 0xC3}},
      {"a lead byte before a plain one", "\xE2\x82z", {0xE2, 0x82, 'z'}},
      {"an overlong form", "\xC0\xAF", {0xC0, 0xAF}},
      {"a surrogate", "\xED\xA0\x80", {0xED, 0xA0, 0x80}},
      {"beyond the last character", "\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
  };
  for (const Case& c : cases) {
    const CEGUI::String shown = GuiText(c.bytes);
    EXPECT_EQ(std::vector<CEGUI::utf32>(shown.begin(), shown.end()), c.characters) << c.name;
  }
}

class ToolWindowTextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bench.console->started) << bench.Errors(); }
  CConsole& Console() { return *bench.console->console; }

  EditorBench bench;
};

TEST_F(ToolWindowTextTest, TheConsoleAndTheBoxesShowMessagesAsWritten) {
  std::strcpy(Console().NextOutputLine()->szText, kName.c_str());
  bench.console->OutputText();
  EXPECT_EQ(DrawnText(bench.Window(CConsole::kTextName)), kName);

  Console().MessageBoxYesNo(nullptr, nullptr, nullptr, nullptr, kName.c_str(), "%s?",
                            kName.c_str());
  EXPECT_EQ(DrawnTitle(bench.Window("ZeKorb/MessageBoxYesNo")), kName);
  EXPECT_EQ(DrawnText(bench.Window("ZeKorb/MessageBoxYesNo/Text1")), kName + "?");
}

TEST_F(ToolWindowTextTest, TheEditorsShowNamesAndPathsAsWritten) {
  CSurfaceInterface* surface = bench.AddSurface(kName.c_str());
  surface->SetShaderFileName("PerVertex\\surface[2].ssh", 1);
  bench.folder.Write("textures/wall[1]_caf\xC3\xA9.tga", EncodeTga(RgbaImage::Pattern(8, 8)));
  ASSERT_EQ(surface->SetTexture(1, "textures\\wall[1]_caf\xC3\xA9.tga"), 1u);
  const std::string image = surface->GetTextureFileName(1);
  ASSERT_NE(image.find("textures\\wall[1]"), std::string::npos) << image;

  Console().OpenSurfaceEditor(surface);
  EXPECT_EQ(DrawnTitle(bench.Window(CSurfaceEditor::kFrameName)), "Surface Editor: " + kName);
  EXPECT_EQ(DrawnText(bench.Window(CSurfaceEditor::Widget("/Info/Shader/Text"))),
            "Shader: PerVertex\\surface[2].ssh");
  ASSERT_TRUE(bench.Click(CSurfaceEditor::Widget("/Color/TextureButton")));
  EXPECT_EQ(DrawnText(bench.Window("ZeKorb/Console/SurfaceEditorTextureEditorWindow/TextureName")),
            image);
}

TEST_F(ToolWindowTextTest, ListsShowNamesAsWritten) {
  CScene* scene = bench.AddScene(kName.c_str());
  bench.AddMesh(scene, "[mesh]", 1);
  Console().OpenSceneEditor(scene);
  auto* list = static_cast<CEGUI::MultiColumnList*>(
      bench.Window(std::string(CSceneEditor::kFrameName) + "/MultiColumnList"));
  ASSERT_EQ(list->getRowCount(), 3u);
  ExpectDrawsWhole(list, list->getItemAtGridReference(CEGUI::MCLGridRef(0, 1)), kName);
  ExpectDrawsWhole(list, list->getItemAtGridReference(CEGUI::MCLGridRef(1, 1)), "  [mesh]");
  ExpectDrawsWhole(list, list->getItemAtGridReference(CEGUI::MCLGridRef(2, 1)), "    [mesh].0");
}

// The file windows list, enter and hand back names as they lie on disk.
TEST_F(ToolWindowTextTest, TheFileWindowOpensFoldersAndFilesByTheirOwnNames) {
  const std::string folder = "caf\xC3\xA9[2]";
  const std::string file = "wall[1]_\xC3\xA9t\xC3\xA9.png";
  bench.folder.Write("maps/" + folder + "/" + file, "png");
  struct Accepted {
    std::vector<std::string> paths;
  } accepted;
  const auto record = [](const char* path, void* data) {
    static_cast<Accepted*>(data)->paths.push_back(path);
  };
  ASSERT_TRUE(Console().OpenSaveWindow("maps\\", nullptr, 0, record, &accepted));
  const std::string prefix = "ZeKorb/Console/SaveWindow";
  auto* list = static_cast<CEGUI::MultiColumnList*>(bench.Window(prefix + "/MultiColumnList"));
  const auto click = [&](const std::string& name) {
    for (unsigned row = 0; row < list->getRowCount(); ++row) {
      const CEGUI::ListboxItem* item = list->getItemAtGridReference(CEGUI::MCLGridRef(row, 1));
      if (item == nullptr || item->getText() != reinterpret_cast<const CEGUI::utf8*>(name.c_str()))
        continue;
      ExpectDrawsWhole(list, item, name);
      list->setItemSelectState(CEGUI::MCLGridRef(row, 1), true);
      bench.Fire(prefix + "/MultiColumnList", CEGUI::Window::EventMouseClick);
      return true;
    }
    return false;
  };
  ASSERT_TRUE(click(folder)) << "the folder is listed under its name";
  ASSERT_TRUE(click("wall[1]_\xC3\xA9t\xC3\xA9"))
      << "its file is listed once the folder is entered";
  bench.Click(prefix + "/Save");
  EXPECT_EQ(accepted.paths, std::vector<std::string>{"maps\\" + folder + "\\" + file});
}

}  // namespace
