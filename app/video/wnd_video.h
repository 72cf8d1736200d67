// One of the nine panes of the video page: a black cell with a rounded frame
// that marks the selected cell, holding the drawing surface into which the
// engine draws one channel. The surface is fitted to the cell by the aspect
// setting ([VIDEO] FILMMODE); a right click offers the cell's menu.
#pragma once

#include <QWidget>

#include "app/video/wnd_view.h"

class CVideoCellHost;
class QMenu;

class CWndVideo : public QWidget {
 public:
  static constexpr COLORREF kSelectedColor = 0x3200FF;
  static constexpr COLORREF kNormalColor = 0xC2C2C2;
  // The video page's colour, around and between the cells.
  static constexpr COLORREF kPageColor = 0xFFFFFF;
  static constexpr int kDefaultPictureWidth = 352;
  static constexpr int kDefaultPictureHeight = 288;

  // The cell menu's commands.
  enum Command {
    kMenuOneCell = 32771,
    kMenuFourCells = 32772,
    kMenuNineCells = 32773,
    kMenuSettings = 32774,
    kMenuTwoCells = 32775,
    kMenuFill = 32778,
    kMenuPictureRatio = 32779,
    kMenuMirror = 32780,
    kMenuMirrorAll = 32781,
    kMenuFullScreen = 32783,
    kMenu16By9 = 32784,
    kMenu4By3 = 32785,
  };

  CWndVideo(QWidget* parent, CVideoCellHost* host, int index);

  int Index() const { return index_; }
  CVideoCellHost* Host() const { return host_; }
  CWndView* View() const { return view_; }
  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }

  void SetPictureSize(int width, int height);
  int PictureWidth() const { return picture_width_; }
  int PictureHeight() const { return picture_height_; }
  // Places the surface in the cell by the aspect setting.
  void FitView();

  // The menu as a right click shows it; each action's data is its command.
  void BuildMenu(QMenu& menu) const;
  void OnMenuCommand(int command);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  friend class CWndView;
  void ShowMenu(const QPoint& globalPos);

  CWndView* view_;
  CVideoCellHost* host_;
  int index_;
  bool selected_ = false;
  int picture_width_ = kDefaultPictureWidth;
  int picture_height_ = kDefaultPictureHeight;
};

// The largest box of the picture's own ratio in area, centred, all roundings
// to the nearest pixel; empty for an empty area or picture.
RECT PictureRatioRect(const RECT& area, int pictureWidth, int pictureHeight);
