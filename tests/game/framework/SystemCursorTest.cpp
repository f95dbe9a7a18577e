// Cursor nodes through the platform's cursor calls, with the core reached through its port.
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CursorFileWriter.h"
#include "LogFolder.h"
#include "RecordingCorePort.h"
#include "framework/CursorsManager.h"
#include "framework/NodeFactory.h"
#include "framework/SystemCursor.h"
#include "zktest/ZkTestInput.h"

namespace {

// The system cursor's display count, left as it was.
int DisplayCount() {
  const int count = ShowCursor(TRUE);
  ShowCursor(FALSE);
  return count - 1;
}

class SystemCursorTest : public LogFolder {
 protected:
  void SetUp() override {
    LogFolder::SetUp();
    m_savedTypes.swap(g_mapNodeFactory);
    ASSERT_TRUE(RegisterNodeType<geCSystemCursor>("SystemCursor"));
    m_manager = new geCCursorsManager(nullptr);
    m_displayCount = DisplayCount();
  }
  // The display count is the process's: each test leaves it as it found it.
  void TearDown() override {
    while (DisplayCount() < m_displayCount) ShowCursor(TRUE);
    while (DisplayCount() > m_displayCount) ShowCursor(FALSE);
    m_manager.Reset();
    m_savedTypes.swap(g_mapNodeFactory);
    LogFolder::TearDown();
  }

  geCSystemCursor* Make(const std::string& params) {
    m_documents.push_back(std::make_unique<TiXmlDocument>());
    m_documents.back()->Parse(("<Cursor Type='SystemCursor'>" + params + "</Cursor>").c_str());
    return static_cast<geCSystemCursor*>(
        m_manager->CreateChildFromXML(m_documents.back()->RootElement()));
  }

  CRecordingCorePort m_core;
  geTRefPtr<geCCursorsManager> m_manager;
  std::vector<std::unique_ptr<TiXmlDocument>> m_documents;
  std::map<std::string, geNodeCreator, std::less<>> m_savedTypes;
  int m_displayCount = 0;
};

}  // namespace

TEST_F(SystemCursorTest, CursorWithoutFileShowsTheArrow) {
  const int before = DisplayCount();
  geCSystemCursor* cursor = Make("<Param Enabled='1'/>");
  ASSERT_NE(cursor, nullptr);
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  EXPECT_EQ(cursor->GetCursorHandle(), arrow);
  EXPECT_EQ(m_core.cursor, arrow);
  EXPECT_TRUE(cursor->IsEnabled());
  EXPECT_EQ(DisplayCount(), before + 1);
}

TEST_F(SystemCursorTest, CursorFileIsLoadedFromItsDirectory) {
  std::filesystem::create_directories(std::filesystem::path(m_folder.Path()) / "cursors");
  std::ofstream(std::filesystem::path(m_folder.Path()) / "cursors" / "hand.cur", std::ios::binary)
      << CursorFileWriter::Monochrome(32, 32, 3, 4);
  std::ofstream(std::filesystem::path(m_folder.Path()) / "cursors" / "bad.cur") << "not a cursor";
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);

  geCSystemCursor* hand = Make("<Param Directory='cursors\\' File='Hand.cur' Enabled='1'/>");
  ASSERT_NE(hand->GetCursorHandle(), nullptr);
  EXPECT_NE(hand->GetCursorHandle(), arrow);
  EXPECT_EQ(m_core.cursor, hand->GetCursorHandle());
  // A file that cannot be loaded falls back to the arrow.
  EXPECT_EQ(Make("<Param Directory='cursors\\' File='bad.cur'/>")->GetCursorHandle(), arrow);
  EXPECT_EQ(Make("<Param File='cursors\\missing.cur'/>")->GetCursorHandle(), arrow);
}

// A level with a cursor of its own, loaded again and again, holds one cursor at most; the game
// is not left pointing at the handle that went.
TEST_F(SystemCursorTest, AFileCursorGoesWithItsNode) {
  std::filesystem::create_directories(std::filesystem::path(m_folder.Path()) / "cursors");
  std::ofstream(std::filesystem::path(m_folder.Path()) / "cursors" / "hand.cur", std::ios::binary)
      << CursorFileWriter::Monochrome(32, 32, 3, 4);
  const HCURSOR hArrow = LoadCursorA(nullptr, IDC_ARROW);  // shared, made once for the run
  const uint32_t before = ZkTestInputLiveCursors();
  for (int load = 0; load < 50; ++load) {
    geCSystemCursor* hand = Make("<Param Directory='cursors\\' File='hand.cur' Enabled='1'/>");
    ASSERT_EQ(m_core.cursor, hand->GetCursorHandle());
    m_manager->RemoveChild(hand);
    EXPECT_EQ(m_core.cursor, nullptr);
  }
  EXPECT_EQ(ZkTestInputLiveCursors(), before);
  // Configured again, the node keeps only its new cursor.
  geCSystemCursor* hand = Make("<Param Directory='cursors\\' File='hand.cur'/>");
  hand->Configure(m_documents.back()->RootElement());
  EXPECT_EQ(ZkTestInputLiveCursors(), before + 1);
  // The shared arrow stays for whoever else holds it.
  geCSystemCursor* arrow = Make("<Param Enabled='1'/>");
  ASSERT_EQ(arrow->GetCursorHandle(), hArrow);
  m_manager->RemoveChild(arrow);
  SetCursor(hArrow);
  EXPECT_EQ(SetCursor(nullptr), hArrow);
}

TEST_F(SystemCursorTest, EveryEnableAndDisableMovesTheDisplayCountByOne) {
  geCSystemCursor* first = Make("<Param Enabled='1'/>");
  geCSystemCursor* second = Make("<Param Enabled='1'/>");
  const int start = DisplayCount();
  first->Enable(1);
  EXPECT_EQ(DisplayCount(), start + 1) << "already enabled, still counted";
  first->Disable(1);
  first->Disable(1);
  EXPECT_EQ(DisplayCount(), start - 1);
  EXPECT_FALSE(first->IsEnabled());
  // Disabling a cursor leaves another's in place; disabling the game's own takes it away.
  second->Enable(1);
  EXPECT_EQ(m_core.cursor, second->GetCursorHandle());
  first->Disable(1);
  EXPECT_EQ(m_core.cursor, second->GetCursorHandle());
  EXPECT_TRUE(second->IsEnabled());
  second->Disable(1);
  EXPECT_EQ(m_core.cursor, nullptr);
  // A cursor configured disabled hides itself once, through the node's configuration.
  const int beforeDisabled = DisplayCount();
  EXPECT_FALSE(Make("<Param Enabled='0'/>")->IsEnabled());
  EXPECT_EQ(DisplayCount(), beforeDisabled - 1);
}

// Two cursors without a file hold the same arrow: the one never enabled takes nothing away when
// it is disabled, whether directly or with its manager's subtree.
TEST_F(SystemCursorTest, DisablingACursorNeverShownKeepsTheGamesCursor) {
  geCSystemCursor* shown = Make("<Param Enabled='1'/>");
  geCSystemCursor* idle = Make("<Param Enabled='0'/>");
  ASSERT_EQ(idle->GetCursorHandle(), shown->GetCursorHandle());
  ASSERT_EQ(m_core.cursor, shown->GetCursorHandle());
  idle->Disable(1);
  EXPECT_EQ(m_core.cursor, shown->GetCursorHandle());
  shown->Enable(1);
  m_manager->Disable(1);  // every cursor, the shown one among them
  EXPECT_EQ(m_core.cursor, nullptr);
}

TEST_F(SystemCursorTest, UpdateCopiesTheCoresMousePosition) {
  geCSystemCursor* cursor = Make("<Param Enabled='1'/>");
  m_core.mouse.fMouseX = 0.25f;
  m_core.mouse.fMouseY = 0.75f;
  geSUpdateArgument arg = {0.0f, 0.0f};
  cursor->Update(&arg);
  EXPECT_EQ(g_fCursorX, 0.25f);
  EXPECT_EQ(g_fCursorY, 0.75f);
}

TEST_F(SystemCursorTest, ClassIdentitiesAndTheManagerSingleton) {
  geCSystemCursor* cursor = Make("");
  EXPECT_STREQ(cursor->GetClassName(), "geCBaseNode");
  EXPECT_TRUE(cursor->IsKindOf("geCBaseNode"));
  EXPECT_TRUE(cursor->IsKindOf("geCBaseObject"));
  EXPECT_FALSE(cursor->IsKindOf("geCSystemCursor"));
  EXPECT_EQ(cursor->GetClassSize(), sizeof(geCSystemCursor));
  EXPECT_EQ(m_manager->GetClassSize(), sizeof(geCCursorsManager));
  EXPECT_STREQ(m_manager->GetClassName(), "geCBaseNode");
  EXPECT_EQ(geCCursorsManager::GetInstance(), m_manager.Get());
  m_manager.Reset();
  EXPECT_EQ(geCCursorsManager::GetInstance(), nullptr);
}
