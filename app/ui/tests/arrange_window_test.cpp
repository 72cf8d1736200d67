/*
 * Checks where CArrangeWindow puts its child windows, which of them it shows, and how CountToMode
 * picks a mode. The fixture adds plain widgets to both its own list and the arranger, so an index
 * means the same window in both. Tests then call Arrange, Resize or ToggleMaximise and compare the
 * widgets' geometry and hidden state with rectangles worked out by hand. Expected rectangles lie
 * one pixel inside their cells on each side.
 */
#include "app/ui/arrange_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/ui/qt_convert.h"
#include "app/ui/tests/qt_app.h"

namespace {

// The rectangle that grid cells (c0, r0) to (c1, r1) cover in a rectangle at
// the origin divided into cells of w x h.
RECT Span(int c0, int r0, int c1, int r1, int w, int h) {
  // Cell indices are inclusive. Cell (1, 0) alone with w and h 420 gives {421, 1, 839, 419}, so
  // neighbouring windows stay two pixels apart.
  return RECT{1 + c0 * w, 1 + r0 * h, (c1 + 1) * w - 1, (r1 + 1) * h - 1};
}

class ArrangeTest : public ::testing::Test {
 protected:
  void AddWindows(int n) {
    for (int i = 0; i < n; ++i) {
      // The parent widget owns the new one and deletes it; the vector only keeps the pointer.
      windows.push_back(new QWidget(&parent));
      arranger.AddWindow(windows.back());
    }
  }
  // The parent is never shown, so isVisible would be false for all of them. isHidden reports the
  // child's own state: true for a new widget until it is shown explicitly.
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (size_t i = 0; i < windows.size(); ++i)
      if (!windows[i]->isHidden()) shown.push_back(static_cast<int>(i));
    return shown;
  }
  // Right and bottom are exclusive: a widget at (50, 50) of size 10 x 10 reads as {50, 50, 60,
  // 60}.
  RECT Placed(int i) const { return ToRect(windows[i]->geometry()); }

  // Declared before the arranger, so the arranger is destroyed while the widgets still exist.
  QWidget parent;
  std::vector<QWidget*> windows;
  CArrangeWindow arranger;
};

// Half-open, to match Shown: Range(4, 8) is 4, 5, 6, 7.
std::vector<int> Range(int first, int end) {
  std::vector<int> v;
  for (int i = first; i < end; ++i) v.push_back(i);
  return v;
}

// A window's index and the first and last grid cell it covers, both inclusive.
struct Covered {
  int window, c0, r0, c1, r1;
};

struct ModeCase {
  int mode;
  int count;
  int w, h;  // cell size in an 840 x 840 rectangle
  // Samples, not the full layout; the number of cells and the shown windows are checked through
  // count.
  std::vector<Covered> windows;
};

TEST_F(ArrangeTest, EveryModePlacesItsWindowsOnItsGridOrPattern) {
  // The side of 840 divides evenly by the 1, 2, 3, 4, 5, 7 and 8 cells used here, so no rounding
  // enters the expected values. In mode 31 the cells are 280 wide: window 0 covers 2 x 2 of them,
  // {1, 1, 559, 559}, and window 5 the last one, {561, 561, 839, 839}. Mode 81 has 8 columns of
  // 105 and 7 rows of 120, which puts window 0 at {1, 121, 419, 719}.
  const ModeCase cases[] = {
      {10, 1, 840, 840, {{0, 0, 0, 0, 0}}},
      {20, 4, 420, 420, {{1, 1, 0, 1, 0}, {3, 1, 1, 1, 1}}},
      {30, 9, 280, 280, {{5, 2, 1, 2, 1}, {8, 2, 2, 2, 2}}},
      {31, 6, 280, 280, {{0, 0, 0, 1, 1}, {2, 2, 1, 2, 1}, {5, 2, 2, 2, 2}}},
      {40, 16, 210, 210, {{15, 3, 3, 3, 3}}},
      {41, 8, 210, 210, {{0, 0, 0, 2, 2}, {3, 3, 2, 3, 2}, {7, 3, 3, 3, 3}}},
      {42, 10, 210, 210, {{0, 0, 0, 1, 1}, {1, 2, 0, 3, 1}, {9, 3, 3, 3, 3}}},
      {50, 25, 168, 168, {{24, 4, 4, 4, 4}}},
      {51, 10, 168, 168, {{0, 0, 0, 3, 3}, {4, 4, 3, 4, 3}, {9, 4, 4, 4, 4}}},
      {52, 17, 168, 168, {{0, 0, 0, 2, 2}, {6, 4, 2, 4, 2}, {16, 4, 4, 4, 4}}},
      {53, 17, 168, 168, {{0, 0, 0, 0, 0}, {6, 1, 1, 3, 3}, {9, 4, 2, 4, 2}, {16, 4, 4, 4, 4}}},
      {54, 13, 168, 168, {{4, 0, 2, 1, 3}, {5, 2, 2, 3, 3}, {12, 4, 4, 4, 4}}},
      {55, 14, 168, 168, {{0, 0, 0, 2, 2}, {1, 3, 0, 4, 1}, {13, 4, 4, 4, 4}}},
      {56, 19, 168, 168, {{1, 2, 0, 3, 1}, {4, 0, 2, 0, 2}, {18, 4, 4, 4, 4}}},
      {57, 22, 168, 168, {{0, 0, 0, 1, 1}, {4, 2, 1, 2, 1}, {21, 4, 4, 4, 4}}},
      {71, 32, 120, 120, {{2, 0, 2, 1, 3}, {3, 2, 2, 4, 4}, {17, 6, 4, 6, 4}, {31, 6, 6, 6, 6}}},
      {80, 64, 105, 105, {{9, 1, 1, 1, 1}, {63, 7, 7, 7, 7}}},
      // Two windows side by side; the top and bottom sevenths stay empty.
      {81, 2, 105, 120, {{0, 0, 1, 3, 5}, {1, 4, 1, 7, 5}}},
  };
  // As many as the largest mode, 80, takes. The other modes must hide the surplus, including
  // windows that an earlier case in the loop has shown.
  AddWindows(64);
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    arranger.Arrange(RECT{0, 0, 840, 840}, c.mode);
    EXPECT_EQ(arranger.Mode(), c.mode);
    EXPECT_EQ(arranger.CountOfMode(), c.count);
    // Stops the test on a wrong size, because the loop below indexes the cells.
    ASSERT_EQ(arranger.Cells().size(), static_cast<size_t>(c.count));
    EXPECT_EQ(Shown(), Range(0, c.count));
    for (const Covered& k : c.windows) {
      const RECT expected = Span(k.c0, k.r0, k.c1, k.r1, c.w, c.h);
      EXPECT_EQ(arranger.Cells()[k.window], expected) << "window " << k.window;
      EXPECT_EQ(Placed(k.window), expected) << "window " << k.window;
    }
  }
}

TEST_F(ArrangeTest, ModeTwentyOneShowsTheFifthToEighthWindows) {
  AddWindows(9);
  arranger.Arrange(RECT{10, 20, 410, 420}, 21);
  EXPECT_EQ(Shown(), Range(4, 8));
  EXPECT_EQ(arranger.Cells().size(), 4u);
  // Cells are 200 x 200 from the origin (10, 20). Window 4 takes the first cell and window 7 the
  // last, whose left edge is 10 + 200 + 1 = 211.
  EXPECT_EQ(Placed(4), (RECT{11, 21, 209, 219}));
  EXPECT_EQ(Placed(7), (RECT{211, 221, 409, 419}));
}

TEST_F(ArrangeTest, ModeTwentyOneWithSixWindowsShowsTheTwoThatExist) {
  AddWindows(6);
  arranger.Arrange(RECT{0, 0, 400, 400}, 21);
  EXPECT_EQ(Shown(), Range(4, 6));
  // The layout keeps its four cells even though two of them have no window.
  EXPECT_EQ(arranger.Cells().size(), 4u);
}

TEST_F(ArrangeTest, SameModeAndRectangleAreSkippedButACustomGridIsNot) {
  AddWindows(4);
  const RECT rect{0, 0, 400, 300};
  arranger.Arrange(rect, 20);
  // Moves a window by hand as a probe: it stays there as long as the layout is not placed again.
  windows[0]->setGeometry(50, 50, 10, 10);
  arranger.Arrange(rect, 20);
  EXPECT_EQ(Placed(0), (RECT{50, 50, 60, 60}));
  arranger.Resize(rect);
  EXPECT_EQ(Placed(0), (RECT{50, 50, 60, 60}));
  // Mode and rectangle are unchanged, yet the custom grid places the windows again, in cells of
  // 200 x 150.
  arranger.Arrange(rect, 20, true, 2, 2);
  EXPECT_EQ(Placed(0), (RECT{1, 1, 199, 149}));
  arranger.Resize(RECT{0, 0, 200, 100});
  EXPECT_EQ(Placed(0), (RECT{1, 1, 99, 49}));
}

TEST_F(ArrangeTest, CustomGridTakesColumnsAndRowsUpToEight) {
  AddWindows(12);
  arranger.Arrange(RECT{0, 0, 800, 400}, 20, true, 4, 2);
  // The 4 x 2 grid decides, not mode 20, which would show four windows. Window 7 is in column 3,
  // row 1, so it starts at (601, 201).
  EXPECT_EQ(Shown(), Range(0, 8));
  EXPECT_EQ(Placed(7), (RECT{601, 201, 799, 399}));
  // Twelve columns are cut to eight, each 100 wide.
  arranger.Arrange(RECT{0, 0, 800, 400}, 20, true, 12, 1);
  EXPECT_EQ(arranger.Cells().size(), 8u);
  EXPECT_EQ(Placed(7), (RECT{701, 1, 799, 399}));
}

TEST_F(ArrangeTest, OneColumnPixelWideCellsEndLeftOfWhereTheyStart) {
  AddWindows(64);
  arranger.Arrange(RECT{0, 0, 7, 7}, 80);
  ASSERT_EQ(arranger.Cells().size(), 64u);
  // Seven pixels over eight columns would divide to 0; the expected values follow from cells of
  // one pixel. The one-pixel inset then gives left 1 and right 0, and the last cell ends up at 8,
  // beyond the rectangle.
  EXPECT_EQ(arranger.Cells()[0], (RECT{1, 1, 0, 0}));
  EXPECT_EQ(arranger.Cells()[9], (RECT{2, 2, 1, 1}));
  EXPECT_EQ(arranger.Cells()[63], (RECT{8, 8, 7, 7}));
}

TEST_F(ArrangeTest, NothingIsArrangedWithoutRectangleWindowsOrGrid) {
  CArrangeWindow empty;
  empty.Arrange(RECT{0, 0, 100, 100}, 30);
  // With no windows added, the mode passed in is not taken and the initial 20 remains.
  EXPECT_EQ(empty.Mode(), 20);
  EXPECT_TRUE(empty.Cells().empty());
  empty.ToggleMaximise(0);
  EXPECT_TRUE(empty.IsNormal());

  AddWindows(4);
  arranger.Arrange(RECT{0, 0, 100, 100}, 20);
  // No width, no height, and a right edge left of the left one.
  for (const RECT& rect : {RECT{0, 0, 0, 100}, RECT{0, 0, 100, 0}, RECT{50, 0, 10, 100}}) {
    arranger.Arrange(rect, 30);
    EXPECT_EQ(arranger.Mode(), 20);
    EXPECT_EQ(Shown(), Range(0, 4)) << "untouched";
  }
  // Zero columns or negative rows reject the whole call, so mode 30 is not taken either.
  arranger.Arrange(RECT{0, 0, 100, 100}, 30, true, 0, 2);
  arranger.Arrange(RECT{0, 0, 100, 100}, 30, true, 3, -1);
  EXPECT_EQ(arranger.Mode(), 20);
  EXPECT_EQ(arranger.Cells().size(), 4u);

  // A mode outside the table shows the first window alone.
  arranger.Arrange(RECT{0, 0, 100, 100}, 99);
  EXPECT_EQ(arranger.CountOfMode(), 1);
  EXPECT_EQ(Shown(), Range(0, 1));
  EXPECT_EQ(Placed(0), (RECT{1, 1, 99, 99}));
}

TEST_F(ArrangeTest, MaximiseAndRestoreFollowTheRectangle) {
  AddWindows(9);
  arranger.Arrange(RECT{0, 0, 300, 300}, 30);
  arranger.ToggleMaximise(4);
  EXPECT_FALSE(arranger.IsNormal());
  EXPECT_EQ(arranger.MaximisedIndex(), 4);
  EXPECT_EQ(Shown(), Range(4, 5));
  EXPECT_EQ(Placed(4), (RECT{1, 1, 299, 299}));

  // A resize while maximised gives the single window the new rectangle and leaves the others
  // hidden.
  arranger.Resize(RECT{0, 0, 600, 450});
  EXPECT_EQ(Placed(4), (RECT{1, 1, 599, 449}));
  EXPECT_EQ(Shown(), Range(4, 5));

  // The restore happens although the mode is the one being restored.
  arranger.ToggleMaximise(4);
  EXPECT_TRUE(arranger.IsNormal());
  EXPECT_EQ(arranger.Mode(), 30);
  EXPECT_EQ(Shown(), Range(0, 9));
  // The restored grid uses the rectangle received while maximised: cells of 600 / 3 = 200 by 450 /
  // 3 = 150, with window 4 in the middle.
  EXPECT_EQ(Placed(4), (RECT{201, 151, 399, 299}));

  // An index outside the list keeps the layout.
  arranger.ToggleMaximise(9);
  arranger.ToggleMaximise(-1);
  EXPECT_TRUE(arranger.IsNormal());
  EXPECT_EQ(Shown(), Range(0, 9));
}

// Neither a resize nor the next toggle brings back a window maximised before
// a new layout was placed.
TEST_F(ArrangeTest, ALayoutPlacedOverAMaximisedWindowEndsTheMaximise) {
  AddWindows(9);
  arranger.Arrange(RECT{0, 0, 300, 300}, 20);
  arranger.ToggleMaximise(2);
  arranger.Arrange(RECT{0, 0, 300, 300}, 30);
  EXPECT_TRUE(arranger.IsNormal());

  arranger.Resize(RECT{0, 0, 600, 450});
  EXPECT_EQ(Shown(), Range(0, 9));
  EXPECT_EQ(Placed(4), (RECT{201, 151, 399, 299}));

  // Starts a new maximise from the mode 30 layout instead of undoing the earlier one of window 2.
  arranger.ToggleMaximise(5);
  EXPECT_FALSE(arranger.IsNormal());
  EXPECT_EQ(Shown(), Range(5, 6));
  EXPECT_EQ(Placed(5), (RECT{1, 1, 599, 449}));
}

TEST_F(ArrangeTest, ModeTenNeverMaximises) {
  AddWindows(2);
  arranger.Arrange(RECT{0, 0, 100, 100}, 10);
  arranger.ToggleMaximise(1);
  EXPECT_TRUE(arranger.IsNormal());
  EXPECT_EQ(Shown(), Range(0, 1));
}

TEST(CountToModeTest, ModeForEachWindowCount) {
  // Both ends of each range: up to 4 windows give mode 20, up to 9 mode 30, 16 mode 40, 25 mode
  // 50, 32 mode 71 and 64 mode 80. Counts below 2 and above 64 give mode 10.
  const std::pair<int, int> cases[] = {{-1, 10}, {0, 10},  {1, 10},  {2, 20},  {4, 20},  {5, 30},
                                       {9, 30},  {10, 40}, {16, 40}, {17, 50}, {25, 50}, {26, 71},
                                       {32, 71}, {33, 80}, {64, 80}, {65, 10}};
  for (const auto& [n, mode] : cases) EXPECT_EQ(CountToMode(n), mode) << n;
}

}  // namespace
