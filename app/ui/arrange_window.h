// Places a list of child windows in a rectangle by a layout mode: a grid of
// columns and rows, or a pattern in which one window covers several grid
// cells. One window can be maximised over the whole rectangle and the layout
// restored. The arranger owns no window: it only moves, shows and hides the
// windows it was given, in their parent's client coordinates.
//
// Layout modes (columns x rows, windows placed):
//   10: 1x1, 1    20: 2x2, 4    21: 2x2, 4 (the fifth to eighth windows)
//   30: 3x3, 9    31: 3x3, 6 (one window over 2x2 cells)
//   40: 4x4, 16   41: 4x4, 8    42: 4x4, 10
//   50: 5x5, 25   51..57: 5x5 patterns with 10 to 22 windows
//   71: 7x7, 32 (pattern)   80: 8x8, 64
//   81: two windows side by side in the middle five sevenths of the height
// Any other mode places the first window over the whole rectangle.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "platform/core/win_types.h"

class CArrangeWindow {
 public:
  static constexpr int kMaxGrid = 8;

  void AddWindow(QWidget* window);

  // Hides every window, then places the mode's windows in rect; a window
  // maximised before is no longer. Nothing happens for an empty rect or
  // without windows, nor when mode and rect equal the last arrangement's
  // (unless custom). With custom, the grid is columns x rows (each at most 8)
  // without a pattern; a custom grid without columns or rows is ignored.
  void Arrange(const RECT& rect, int mode, bool custom = false, int columns = 0, int rows = 0);
  // Follows a new rectangle: the layout is arranged again, or the maximised
  // window stretched over it.
  void Resize(const RECT& rect);
  // Shows window index alone over the rectangle, or restores the layout it
  // was maximised from. Nothing in mode 10, without windows or for an index
  // outside the list.
  void ToggleMaximise(int index);

  // The number of windows the current mode places.
  int CountOfMode() const;
  int Mode() const { return mode_; }
  bool IsNormal() const { return normal_; }
  int MaximisedIndex() const { return maximised_; }
  // The rectangles placed by the last arrangement, in placing order (also
  // those no window was given for).
  const std::vector<RECT>& Cells() const { return cells_; }

 private:
  void Place(const RECT& rect, int mode, bool custom, int columns, int rows);
  void MaximiseWindow(const RECT& rect, int index);
  void HideAll();
  void Show(int index, const RECT& cell);

  std::vector<QWidget*> windows_;
  std::vector<RECT> cells_;
  std::array<std::array<RECT, kMaxGrid>, kMaxGrid> grid_{};  // [column][row]
  int mode_ = 20;
  int saved_mode_ = 20;
  RECT rect_{};
  bool normal_ = true;
  int maximised_ = 0;
};

// The layout mode for n windows: 2..4 -> 20, 5..9 -> 30, 10..16 -> 40,
// 17..25 -> 50, 26..32 -> 71, 33..64 -> 80, anything else -> 10.
int CountToMode(int n);
