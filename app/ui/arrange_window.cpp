/*
 * Turns a layout mode into rectangles and moves the windows into them. Place looks the mode up in
 * kLayouts or takes a custom grid, fills grid_ with cell rectangles, and gives each window one
 * cell or the union of its pattern cells. The mode, rectangle and maximise state it keeps let
 * Arrange skip a repeated request, Resize repeat what is shown, and ToggleMaximise go back to the
 * layout. Windows are known by their index in the order they were added.
 */
#include "app/ui/arrange_window.h"

#include <algorithm>
#include <cstdint>

#include "app/ui/qt_convert.h"

namespace {

// A pattern holds, row by row, the index of the window covering each cell.
// clang-format off
constexpr uint8_t kP31[] = {0, 0, 1,
                            0, 0, 2,
                            3, 4, 5};
constexpr uint8_t kP41[] = {0, 0, 0, 1,
                            0, 0, 0, 2,
                            0, 0, 0, 3,
                            4, 5, 6, 7};
constexpr uint8_t kP42[] = {0, 0, 1, 1,
                            0, 0, 1, 1,
                            2, 3, 4, 5,
                            6, 7, 8, 9};
constexpr uint8_t kP51[] = {0, 0, 0, 0, 1,
                            0, 0, 0, 0, 2,
                            0, 0, 0, 0, 3,
                            0, 0, 0, 0, 4,
                            5, 6, 7, 8, 9};
constexpr uint8_t kP52[] = { 0,  0,  0,  1,  2,
                             0,  0,  0,  3,  4,
                             0,  0,  0,  5,  6,
                             7,  8,  9, 10, 11,
                            12, 13, 14, 15, 16};
// The large window here is number 6, not 0, because the numbers follow reading order; the seventh
// window added gets the centre.
constexpr uint8_t kP53[] = { 0,  1,  2,  3,  4,
                             5,  6,  6,  6,  7,
                             8,  6,  6,  6,  9,
                            10,  6,  6,  6, 11,
                            12, 13, 14, 15, 16};
constexpr uint8_t kP54[] = {0, 0,  1,  1,  2,
                            0, 0,  1,  1,  3,
                            4, 4,  5,  5,  6,
                            4, 4,  5,  5,  7,
                            8, 9, 10, 11, 12};
constexpr uint8_t kP55[] = {0,  0,  0,  1,  1,
                            0,  0,  0,  1,  1,
                            0,  0,  0,  2,  3,
                            4,  5,  6,  7,  8,
                            9, 10, 11, 12, 13};
constexpr uint8_t kP56[] = { 0,  0,  1,  1,  2,
                             0,  0,  1,  1,  3,
                             4,  5,  6,  7,  8,
                             9, 10, 11, 12, 13,
                            14, 15, 16, 17, 18};
constexpr uint8_t kP57[] = { 0,  0,  1,  2,  3,
                             0,  0,  4,  5,  6,
                             7,  8,  9, 10, 11,
                            12, 13, 14, 15, 16,
                            17, 18, 19, 20, 21};
// Windows 0, 1 and 2 cover 2 x 2 cells each and window 3 covers 3 x 3; the other 28 take one cell
// each, which makes 32.
constexpr uint8_t kP71[] = { 0,  0,  1,  1,  4,  5,  6,
                             0,  0,  1,  1,  7,  8,  9,
                             2,  2,  3,  3,  3, 10, 11,
                             2,  2,  3,  3,  3, 12, 13,
                            14, 15,  3,  3,  3, 16, 17,
                            18, 19, 20, 21, 22, 23, 24,
                            25, 26, 27, 28, 29, 30, 31};
// Only windows 0 and 1 are placed: the top and bottom rows stay empty.
constexpr uint8_t kP81[] = {10, 10, 10, 10, 10, 10, 10, 10,
                             0,  0,  0,  0,  1,  1,  1,  1,
                             0,  0,  0,  0,  1,  1,  1,  1,
                             0,  0,  0,  0,  1,  1,  1,  1,
                             0,  0,  0,  0,  1,  1,  1,  1,
                             0,  0,  0,  0,  1,  1,  1,  1,
                            11, 11, 11, 11, 11, 11, 11, 11};
// clang-format on
static_assert(sizeof(kP31) == 3 * 3 && sizeof(kP41) == 4 * 4 && sizeof(kP42) == 4 * 4);
// Place reads columns times rows entries without a bound of its own, so a pattern of the wrong
// size must fail here. An entry is one byte, so sizeof gives the number of cells.
static_assert(sizeof(kP51) == 25 && sizeof(kP52) == 25 && sizeof(kP53) == 25 &&
              sizeof(kP54) == 25 && sizeof(kP55) == 25 && sizeof(kP56) == 25 && sizeof(kP57) == 25);
static_assert(sizeof(kP71) == 7 * 7 && sizeof(kP81) == 8 * 7);

struct Layout {
  int mode;
  int columns;
  int rows;
  // With a pattern, windows 0 to count - 1 are placed and cells holding a higher number stay
  // empty, like 10 and 11 in mode 81.
  int count;
  // Null means one window per cell, row by row.
  const uint8_t* pattern;
};

constexpr Layout kLayouts[] = {
    {10, 1, 1, 1, nullptr}, {20, 2, 2, 4, nullptr}, {21, 2, 2, 8, nullptr},
    {30, 3, 3, 9, nullptr}, {31, 3, 3, 6, kP31},    {40, 4, 4, 16, nullptr},
    {41, 4, 4, 8, kP41},    {42, 4, 4, 10, kP42},   {50, 5, 5, 25, nullptr},
    {51, 5, 5, 10, kP51},   {52, 5, 5, 17, kP52},   {53, 5, 5, 17, kP53},
    {54, 5, 5, 13, kP54},   {55, 5, 5, 14, kP55},   {56, 5, 5, 19, kP56},
    {57, 5, 5, 22, kP57},   {71, 7, 7, 32, kP71},   {80, 8, 8, 64, nullptr},
    {81, 8, 7, 2, kP81},
};

// A mode outside the table shows one window, as mode 10 does.
const Layout& LayoutOf(int mode) {
  for (const Layout& layout : kLayouts)
    if (layout.mode == mode) return layout;
  return kLayouts[0];
}

bool IsEmpty(const RECT& r) { return r.right - r.left <= 0 || r.bottom - r.top <= 0; }

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The smallest rectangle around both, so the gap between joined cells becomes part of the window.
RECT Union(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

void CArrangeWindow::AddWindow(QWidget* window) { windows_.push_back(window); }

void CArrangeWindow::Arrange(const RECT& rect, int mode, bool custom, int columns, int rows) {
  // A custom request is never skipped, because its columns and rows are not remembered and could
  // have changed.
  if (!custom && mode == mode_ && rect == rect_) return;
  Place(rect, mode, custom, columns, rows);
}

void CArrangeWindow::Place(const RECT& rect, int mode, bool custom, int columns, int rows) {
  if (IsEmpty(rect) || windows_.empty()) return;
  if (custom && (columns < 1 || rows < 1)) return;
  mode_ = saved_mode_ = mode;
  rect_ = rect;
  // A layout placed over a maximised window ends the maximise: the next
  // resize or double-click works on the layout now shown.
  normal_ = true;
  cells_.clear();

  const Layout& layout = LayoutOf(mode);
  // grid_ has room for 8 x 8 cells; larger custom counts are cut to that.
  const int c_count = std::min(custom ? columns : layout.columns, kMaxGrid);
  const int r_count = std::min(custom ? rows : layout.rows, kMaxGrid);
  const uint8_t* pattern = custom ? nullptr : layout.pattern;
  // Whole-number division leaves any remainder unused at the right and bottom: 1003 pixels in 3
  // columns give 334 each and 1 left over.
  const int w = std::max(1, (rect.right - rect.left) / c_count);
  const int h = std::max(1, (rect.bottom - rect.top) / r_count);

  // Windows the new layout does not place must vanish, for example the fifth to sixteenth when
  // going from mode 40 to 20.
  HideAll();
  // A 2-pixel gap between neighbouring cells, 1 pixel at the rectangle's edges.
  for (int c = 0; c < c_count; ++c)
    for (int r = 0; r < r_count; ++r) {
      // A width of 400 from 0 in two columns gives a step of 200 and cells from 1 to 199 and from
      // 201 to 399.
      const int left = rect.left + 1 + c * w;
      const int top = rect.top + 1 + r * h;
      grid_[c][r] = RECT{left, top, left + w - 2, top + h - 2};
    }

  if (pattern) {
    for (int k = 0; k < layout.count; ++k) {
      bool found = false;
      RECT cover{};
      // The cell's column is i % c_count and its row i / c_count. In mode 31, window 0 matches i =
      // 0, 1, 3 and 4; in a 300 x 300 rectangle at 0 their union runs from 1 to 199 both ways.
      for (int i = 0; i < c_count * r_count; ++i) {
        if (pattern[i] != k) continue;
        const RECT& cell = grid_[i % c_count][i / c_count];
        // The first cell replaces the zero rectangle; a union with it would stretch the window to
        // the origin.
        cover = found ? Union(cover, cell) : cell;
        found = true;
      }
      cells_.push_back(cover);
      Show(k, cover);
    }
    return;
  }
  // Mode 21 is the second page of the 2 x 2 grid.
  const int first = !custom && mode == 21 ? 4 : 0;
  // In mode 21 the four cells show windows 4 to 7, while cells_ still counts from 0.
  for (int i = 0; i < c_count * r_count; ++i) {
    const RECT& cell = grid_[i % c_count][i / c_count];
    cells_.push_back(cell);
    Show(first + i, cell);
  }
}

void CArrangeWindow::Resize(const RECT& rect) {
  if (normal_) return Arrange(rect, mode_);
  MaximiseWindow(rect, maximised_);
  // Kept for the way back: ToggleMaximise places the layout over rect_, which must be the new size
  // by then.
  rect_ = rect;
}

void CArrangeWindow::ToggleMaximise(int index) {
  if (mode_ == 10) return;
  // While a window is maximised the index is not looked at, so any value restores the layout.
  if (!normal_) {
    // Always placed again, also when the mode is the one shown before.
    Place(rect_, saved_mode_, false, 0, 0);
    normal_ = true;
    return;
  }
  if (index < 0 || index >= static_cast<int>(windows_.size())) return;
  HideAll();
  MaximiseWindow(rect_, index);
  normal_ = false;
}

void CArrangeWindow::MaximiseWindow(const RECT& rect, int index) {
  if (index < 0 || index >= static_cast<int>(windows_.size())) return;
  maximised_ = index;
  for (size_t i = 0; i < windows_.size(); ++i)
    if (static_cast<int>(i) != index) windows_[i]->hide();
  // The margin of 1 pixel matches the outer edge of the grid cells.
  Show(index, RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1});
}

int CArrangeWindow::CountOfMode() const { return LayoutOf(mode_).count; }

void CArrangeWindow::HideAll() {
  for (QWidget* window : windows_) window->hide();
}

void CArrangeWindow::Show(int index, const RECT& cell) {
  // A layout may have more cells than there are windows; the surplus cells stay empty.
  if (index >= static_cast<int>(windows_.size())) return;
  QWidget* window = windows_[index];
  window->setGeometry(ToQRect(cell));
  window->show();
  window->update();
}

// Each limit is the number of windows its mode can place, so every window gets a cell: 26 needs
// mode 71, which holds 32, and 33 needs mode 80.
int CountToMode(int n) {
  if (n < 2 || n > 64) return 10;
  if (n <= 4) return 20;
  if (n <= 9) return 30;
  if (n <= 16) return 40;
  if (n <= 25) return 50;
  return n <= 32 ? 71 : 80;
}
