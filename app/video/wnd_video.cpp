/*
 * Runs one video cell: it paints the frame, fits the child view inside it and turns mouse input
 * into calls on the host. Layout and aspect modes live in CSetting, so BuildMenu reads them afresh
 * for its check marks and FitView reads the aspect on each call. A chosen menu action carries its
 * command number to OnMenuCommand, which stores the aspect itself and leaves the rest to the host.
 * The host pointer is used unchecked on every click, so it must be valid for as long as the cell
 * takes input.
 */
#include "app/video/wnd_video.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/core/setting.h"
#include "app/ui/popup_draw.h"
#include "app/ui/qt_convert.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_helpers.h"
#include "app/video/video_cell_host.h"

namespace {

constexpr int kViewId = 100;
constexpr int kCorner = 5;
constexpr int kAreaInset = 2;
constexpr int kVersionSimple = 3;
constexpr int kFilmFill = 1;
constexpr int kFilmPicture = 0;
constexpr int kFilm16By9 = 2;
constexpr int kFilm4By3 = 3;

int RoundDiv(double value) { return static_cast<int>(std::lround(value)); }

struct MenuItem {
  int command;
  int textId;
};

constexpr MenuItem kLayoutItems[] = {{CWndVideo::kMenuOneCell, 10609},
                                     {CWndVideo::kMenuTwoCells, 10600},
                                     {CWndVideo::kMenuFourCells, 10610},
                                     {CWndVideo::kMenuNineCells, 10611}};
// Paired by index with kLayoutItems: both arrays need the same length and order, or a command sets
// another item's layout.
constexpr int kLayoutModes[] = {10, 81, 20, 30};
constexpr MenuItem kFilmItems[] = {{CWndVideo::kMenuFill, 10638},
                                   {CWndVideo::kMenuPictureRatio, 10639},
                                   {CWndVideo::kMenu16By9, 10646},
                                   {CWndVideo::kMenu4By3, 10647}};
// Paired by index with kFilmItems in the same way.
constexpr int kFilmModes[] = {kFilmFill, kFilmPicture, kFilm16By9, kFilm4By3};

QAction* AddItem(QMenu& menu, int command, int textId, bool checked) {
  QAction* action = menu.addAction(UiText(textId));
  action->setData(command);
  // Only the item that is current becomes checkable; the others are plain actions without a check
  // box.
  action->setCheckable(checked);
  action->setChecked(checked);
  return action;
}

}  // namespace

// Compares width-to-height ratios as rounded percentages to pick the side that limits the size. A
// 352 x 288 picture (122) in a 400 x 300 area (133) takes the full height and 352 * 300 / 288 =
// 367 columns, placed at x = 17.
RECT PictureRatioRect(const RECT& area, int pictureWidth, int pictureHeight) {
  const int w = area.right - area.left;
  const int h = area.bottom - area.top;
  if (w <= 0 || h <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return RECT{};
  const int areaRatio = RoundDiv(w * 100.0 / h);
  const int pictureRatio = RoundDiv(pictureWidth * 100.0 / pictureHeight);
  int u = w;
  int t = h;
  if (pictureRatio < areaRatio) {
    u = std::min(w, RoundDiv(static_cast<double>(pictureWidth) * h / pictureHeight));
  } else {
    // Ratios that differ slightly can round to the same percentage and land here, where the
    // computed height may exceed the area; min keeps it inside.
    t = std::min(h, RoundDiv(static_cast<double>(pictureHeight) * w / pictureWidth));
  }
  const int x = area.left + RoundDiv((w - u) / 2.0);
  const int y = area.top + RoundDiv((h - t) / 2.0);
  return RECT{x, y, x + u, y + t};
}

CWndVideo::CWndVideo(QWidget* parent, CVideoCellHost* host, int index)
    : QWidget(parent), view_(new CWndView(this)), host_(host), index_(index) {
  view_->setObjectName(QString::number(kViewId));
  // The view has no area until FitView places it, from resizeEvent or SetPictureSize.
  view_->setGeometry(0, 0, 0, 0);
  view_->show();
  // paintEvent fills the whole cell itself, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndVideo::SetSelected(bool selected) {
  selected_ = selected;
  repaint();
}

// Refits at once, because the picture-ratio mode depends on these two numbers.
void CWndVideo::SetPictureSize(int width, int height) {
  picture_width_ = width;
  picture_height_ = height;
  FitView();
}

void CWndVideo::FitView() {
  // The frame stays free on the left, top and right; the bottom edge is the
  // cell's own.
  const RECT area{kAreaInset, kAreaInset, width() - kAreaInset, height()};
  const int mode = CSetting::GetInstance()->GetFilmMode();
  // These modes don't use the picture's size. Any other stored value, not just kFilmPicture, falls
  // through to the picture's own ratio.
  if (mode == kFilmFill || mode == kFilm16By9 || mode == kFilm4By3) {
    FitWindowToRect(mode, view_, area.left, area.top, area.right, area.bottom);
    return;
  }
  const RECT fitted = PictureRatioRect(area, picture_width_, picture_height_);
  // An empty result, from a cell too small or a picture without size, leaves the view where it
  // was.
  if (fitted.right <= fitted.left) return;
  view_->setGeometry(ToQRect(fitted));
  // setGeometry with an unchanged rectangle triggers no paint, so one is requested here.
  view_->update();
}

void CWndVideo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(ToQColor(selected_ ? kSelectedColor : kNormalColor), 1));
  painter.setBrush(Qt::NoBrush);
  // Inset 1 pixel; the right and bottom edges are exclusive.
  painter.drawRoundedRect(QRectF(1.5, 1.5, width() - 3, height() - 3), kCorner / 2.0,
                          kCorner / 2.0);
  // The page shows at the rounded corners.
  FillRoundCorners(&painter, rect(), kCorner, kCorner, ToQColor(kPageColor));
}

void CWndVideo::resizeEvent(QResizeEvent*) { FitView(); }

// Also called by CWndView for buttons other than the left, so a right click on the picture opens
// the same menu.
void CWndVideo::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    host_->SelectCell(index_);
  } else if (e->button() == Qt::RightButton) {
    // The global position holds for forwarded events too, whose local position is relative to the
    // view and not to the cell.
    ShowMenu(e->globalPosition().toPoint());
  }
}

void CWndVideo::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) host_->ToggleMaximise(index_);
}

void CWndVideo::BuildMenu(QMenu& menu) const {
  menu.clear();
  const CSetting* setting = CSetting::GetInstance();
  const int layout = setting->GetLayoutMode();
  for (size_t i = 0; i < std::size(kLayoutItems); ++i)
    AddItem(menu, kLayoutItems[i].command, kLayoutItems[i].textId, layout == kLayoutModes[i]);
  menu.addSeparator();
  const int film = setting->GetFilmMode();
  const bool simple = setting->GetProductVersion() == kVersionSimple;
  for (size_t i = 0; i < std::size(kFilmItems); ++i) {
    // The simple version offers the picture's own ratio as its only aspect item.
    if (simple && kFilmModes[i] != kFilmPicture) continue;
    AddItem(menu, kFilmItems[i].command, kFilmItems[i].textId, film == kFilmModes[i]);
  }
  // Mirroring is offered only while the host has something open.
  if (host_->IsOpen()) {
    menu.addSeparator();
    AddItem(menu, kMenuMirror, 10643, host_->IsMirrored(index_));
    AddItem(menu, kMenuMirrorAll, 10644, host_->AllMirrored());
  }
  menu.addSeparator();
  AddItem(menu, kMenuSettings, 10601, false);
  AddItem(menu, kMenuFullScreen, host_->IsFullScreen() ? 10645 : 10620, false);
}

// Looks the command up in the two item tables first, then handles the single commands; an unknown
// number does nothing.
void CWndVideo::OnMenuCommand(int command) {
  for (size_t i = 0; i < std::size(kLayoutItems); ++i) {
    if (kLayoutItems[i].command == command) return host_->SetLayoutMode(kLayoutModes[i]);
  }
  for (size_t i = 0; i < std::size(kFilmItems); ++i) {
    if (kFilmItems[i].command != command) continue;
    // Stored before the refit, because FitView takes the mode from the setting.
    CSetting::GetInstance()->SetFilmMode(kFilmModes[i]);
    return host_->RefitCells();
  }
  switch (command) {
    case kMenuMirror:
      return host_->ToggleMirror(index_);
    case kMenuMirrorAll:
      return host_->ToggleMirrorAll();
    case kMenuSettings:
      return host_->OpenSettings();
    case kMenuFullScreen:
      return host_->ToggleFullScreen();
    default:
      return;
  }
}

void CWndVideo::ShowMenu(const QPoint& globalPos) {
  // Selects the cell first, so the selection already matches the cell whose index the mirror
  // commands use.
  host_->SelectCell(index_);
  QMenu menu(this);
  BuildMenu(menu);
  // exec blocks until the menu closes and returns null when it is dismissed without a choice.
  const QAction* chosen = menu.exec(globalPos);
  if (chosen) OnMenuCommand(chosen->data().toInt());
}
