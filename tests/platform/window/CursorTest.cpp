/*
 * Tests for the cursor calls of the Windows layer, driven through a test window, synthetic input
 * and temporary cursor files. The cursor position, clip rectangle and current cursor belong to the
 * process, not to one test, so a test that clips calls ClipCursor(nullptr) before it ends. The
 * file loader, handle sharing and DestroyCursor are checked against the count of live cursors that
 * ZkTestInput reports.
 */
#include <gtest/gtest.h>

#include "CursorFileWriter.h"
#include "TempDir.h"
#include "TestWindow.h"
#include "windows.h"
#include "zktest/ZkTestInput.h"

namespace {

TEST(CursorTest, ShowCursorCountsBothWays) {
  // The counter starts at 0 here, and each call returns the count after adding or taking away one,
  // so two hides reach -2 and three shows bring it to 1.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(ShowCursor(TRUE), 1);
}

TEST(CursorTest, SetCursorPosComesBackAndStaysInsideTheClip) {
  ASSERT_TRUE(SetCursorPos(123, -45));
  POINT point;
  ASSERT_TRUE(GetCursorPos(&point));
  EXPECT_EQ(point.x, 123);
  EXPECT_EQ(point.y, -45);

  // Confining moves the cursor in; right and bottom edges are outside the rectangle.
  const RECT clip = {10, 20, 110, 220};
  ASSERT_TRUE(ClipCursor(&clip));
  RECT back;
  ASSERT_TRUE(GetClipCursor(&back));
  EXPECT_EQ(back.left, 10);
  EXPECT_EQ(back.bottom, 220);
  GetCursorPos(&point);
  // The earlier point (123, -45) is pulled in: x lands on 109, one less than the right edge of
  // 110, and y rises to the top edge of 20.
  EXPECT_EQ(point.x, 109);
  EXPECT_EQ(point.y, 20);
  SetCursorPos(500, 500);
  GetCursorPos(&point);
  // (500, 500) is past both far edges, so the cursor stops at (109, 219).
  EXPECT_EQ(point.x, 109);
  EXPECT_EQ(point.y, 219);
  SetCursorPos(50, 60);
  GetCursorPos(&point);
  EXPECT_EQ(point.x, 50);
  EXPECT_EQ(point.y, 60);

  ASSERT_TRUE(ClipCursor(nullptr));
  SetCursorPos(500, 500);
  GetCursorPos(&point);
  EXPECT_EQ(point.x, 500);
  EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST(CursorTest, CursorMovesOfTheWindowFollowTheClipToo) {
  TestWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  const RECT clip = {0, 0, 100, 100};
  ClipCursor(&clip);
  ZkTestInputMouseMove(window.Handle(), 150, 50, 150, 50);
  auto moves = TestWindow::Only(window.Pump(), WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  // The synthetic move to x = 150 lands beyond the clip's right edge of 100, so the window is told
  // 99; y = 50 lies inside the clip and passes through unchanged.
  EXPECT_EQ(LOWORD(moves[0].lParam), 99);
  EXPECT_EQ(HIWORD(moves[0].lParam), 50);
  ClipCursor(nullptr);
}

TEST(CursorTest, StandardCursorsAreSharedHandles) {
  LPCSTR shapes[] = {IDC_ARROW,    IDC_IBEAM,    IDC_WAIT,        IDC_CROSS,  IDC_UPARROW,
                     IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,      IDC_SIZENS, IDC_SIZEALL,
                     IDC_NO,       IDC_HAND,     IDC_APPSTARTING, IDC_HELP};
  for (LPCSTR shape : shapes) {
    HCURSOR cursor = LoadCursorA(nullptr, shape);
    EXPECT_NE(cursor, nullptr);
    // A standard shape gives the same handle whatever instance is passed, so callers may compare
    // handles directly.
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(0x400000), shape), cursor);
  }
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_IBEAM));
  // Ids that are not standard shapes, and names given as strings, find nothing and give null.
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, "named"), nullptr);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(103)), nullptr);
}

TEST(CursorTest, SetCursorAnswersThePreviousOne) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(hand), arrow);
  EXPECT_EQ(SetCursor(nullptr), hand);
  // Not a cursor: refused, nothing changes.
  EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(0x99)), nullptr);
  EXPECT_EQ(SetCursor(arrow), nullptr);
}

TEST(CursorTest, ClassCursorIsReplacedAndAppliedOnSetCursor) {
  TestWindow window;  // its class cursor is the arrow
  ShowWindow(window.Handle(), SW_SHOW);
  window.Pump();
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  // Stored in a 32-bit word, as the game does.
  const DWORD previous = SetClassLongA(window.Handle(), GCL_HCURSOR,
                                       static_cast<LONG>(reinterpret_cast<LONG_PTR>(cross)));
  EXPECT_EQ(previous, static_cast<DWORD>(reinterpret_cast<uintptr_t>(arrow)));
  EXPECT_EQ(GetClassLongA(window.Handle(), GCL_HCURSOR),
            static_cast<DWORD>(reinterpret_cast<uintptr_t>(cross)));
  // Clears the current cursor so the last SetCursor answers only what WM_SETCURSOR set.
  SetCursor(nullptr);
  ZkTestInputMouseMove(window.Handle(), 10, 10, 1, 1);
  window.Pump();  // WM_SETCURSOR reaches DefWindowProcA, which sets the class cursor
  EXPECT_EQ(SetCursor(nullptr), cross);
  EXPECT_EQ(SetClassLongA(window.Handle(), GCL_HICON, 0), 0u);
  EXPECT_EQ(GetClassLongA(window.Handle(), GCL_HICON), 0u);
  EXPECT_EQ(GetClassLongA(nullptr, GCL_HCURSOR), 0u);
}

TEST(CursorTest, CursorFilesLoadOrGiveNull) {
  TempDir dir;
  dir.Write("arrow.cur", CursorFileWriter::Monochrome(4, 4, 1, 2));
  // Keeping only the first 30 bytes makes a truncated file, which must give null rather than a
  // partial cursor.
  dir.Write("Broken.cur", CursorFileWriter::Monochrome(4, 4, 1, 2).substr(0, 30));
  dir.Write("text.cur", "not a cursor at all");
  EXPECT_NE(LoadCursorFromFileA((dir / "arrow.cur").c_str()), nullptr);
  // Windows-style names map onto the file system.
  const std::string windowsStyle = dir.Path() + "\\ARROW.CUR";
  EXPECT_NE(LoadCursorFromFileA(windowsStyle.c_str()), nullptr);
  EXPECT_EQ(LoadCursorFromFileA((dir / "Broken.cur").c_str()), nullptr);
  EXPECT_EQ(LoadCursorFromFileA((dir / "text.cur").c_str()), nullptr);
  EXPECT_EQ(LoadCursorFromFileA((dir / "missing.cur").c_str()), nullptr);
  EXPECT_EQ(LoadCursorFromFileA(nullptr), nullptr);
}

// A file's cursor, shown and then destroyed, leaves nothing held, also when it was destroyed
// while it was the window's cursor; a standard cursor is shared and outlives DestroyCursor.
TEST(CursorTest, DestroyedFileCursorsGiveBackWhatTheyHeld) {
  TempDir dir;
  dir.Write("arrow.cur", CursorFileWriter::Monochrome(32, 32, 1, 2));
  TestWindow window;
  ShowWindow(window.Handle(), SW_SHOW);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  // Counted before the loop so that a cursor leaked in any of the 100 rounds shows as a difference
  // at the end.
  const uint32_t before = ZkTestInputLiveCursors();
  for (int round = 0; round < 100; ++round) {
    HCURSOR loaded = LoadCursorFromFileA((dir / "arrow.cur").c_str());
    ASSERT_NE(loaded, nullptr);
    SetCursor(loaded);
    // Pumping lets the window take the loaded cursor, so the following destroy happens while it is
    // in use.
    window.Pump();
    ASSERT_TRUE(DestroyCursor(loaded));
    window.Pump();
    EXPECT_EQ(SetCursor(loaded), nullptr) << "a destroyed cursor is refused";
  }
  EXPECT_EQ(ZkTestInputLiveCursors(), before);

  // Destroying a shared standard cursor reports success but leaves the handle valid, as the next
  // lines check.
  EXPECT_TRUE(DestroyCursor(arrow));
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(nullptr), arrow) << "still a cursor";
  // Clearing the error first ensures the code checked below comes from this DestroyCursor call.
  SetLastError(0);
  EXPECT_FALSE(DestroyCursor(reinterpret_cast<HCURSOR>(0x99)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_CURSOR_HANDLE));
  EXPECT_FALSE(DestroyCursor(nullptr));
}

}  // namespace
