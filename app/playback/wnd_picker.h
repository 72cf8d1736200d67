// A strip of picture items, each a picture with a one-line caption under it,
// in a row (horizontal) or a column (vertical), scrolled by a pixel offset.
// Two arrow buttons scroll it while held; frames mark the item under the
// mouse and the selected one. The notification window gets, posted:
// UM_PICKER_SELCHANGE (index, 0) when the selection changes,
// UM_PICKER_SCROLL (first, last visible item) after a wheel turn or an arrow
// scroll, and UM_PICKER_DBLCLK (selected index, 0) on a double click.
// The strip is rendered once per layout or Rebuild; painting only copies it.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "platform/core/win_types.h"

struct PickerItem {
  QString image_path;  // any picture CCxImg loads; none drawn when it does not
  QString text;        // the caption
  int value = 0;       // in the video page: the file group's index
  int extra = 0;
  // A stand-in shown before the real items exist: it is drawn and can be
  // selected like any item, but a double click on it plays nothing.
  bool placeholder = false;
};

class CWndPicker : public QWidget {
 public:
  // Colours of the strip.
  static constexpr COLORREF kBackground = 0xF2F2F2;
  static constexpr COLORREF kCellFrame = 0x8C8B8B;
  static constexpr COLORREF kHoverFrame = 0x282828;
  static constexpr COLORREF kSelectedFrame = 0x0000FF;

  explicit CWndPicker(QWidget* parent = nullptr);

  void SetNotifyWnd(QObject* window) { notify_ = window; }
  // BMP files; ignored unless both are given.
  void SetPrevArrowImages(const QString& normal, const QString& pressed);
  void SetNextArrowImages(const QString& normal, const QString& pressed);
  // For good: the arrows' 24-pixel margins stay.
  void HideArrows();
  // For good.
  void SetVertical();
  bool IsVertical() const { return vertical_; }

  void AddItem(const PickerItem& item) { items_.push_back(item); }
  // The strip already rendered stays, but is not shown until Rebuild.
  void RemoveAllItems();
  // No items, no strip, back to the start.
  void Reset();
  // Renders the strip of the current items (with none, the strip held
  // stays) and shows it.
  void Rebuild();
  int GetCount() const { return static_cast<int>(items_.size()); }
  // An empty item outside the list.
  PickerItem GetItem(int index) const;
  // Outside the list: nothing. Only that item of the rendered strip is drawn
  // again.
  void SetItemImage(int index, const QString& path);

  // Outside the list or unchanged: nothing; kNoItem marks no item. Does
  // not scroll.
  static constexpr int kNoItem = -1;
  void SetSelected(int index);
  int GetSelected() const { return selected_; }
  int GetHover() const { return hover_; }
  // Scrolls the least that brings the item (clamped into the list) into view.
  void EnsureVisible(int index);
  // Clamped so the item area stays filled; nothing when the strip fits.
  void ScrollTo(int offset);
  void ScrollBy(int pixels) { ScrollTo(offset_ + pixels); }
  int GetOffset() const { return offset_; }

  // Lays the picker out for its size at once: the resize event does it only
  // once the picker is shown, and an owner that places it may need the
  // item area before.
  void UpdateLayout();

  RECT GetItemArea() const { return item_area_; }
  RECT GetPrevArrowRect() const { return prev_rect_; }
  RECT GetNextArrowRect() const { return next_rect_; }
  QSize GetItemSize() const { return QSize(item_w_, item_h_); }
  RECT GetImageRect() const { return image_rect_; }
  RECT GetTextRect() const { return text_rect_; }
  QSize GetStripSize() const { return QSize(strip_w_, strip_h_); }
  // The share of the strip the item area shows; 1.0 when it shows it all.
  double GetVisibleFraction() const;
  // The item under a client point, without a range check.
  int HitTest(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void Layout();
  // Along the strip: the item area's extent, the strip's, one item's step.
  int AreaExtent() const;
  int StripExtent() const;
  int ItemStep() const;
  int ItemExtent() const;
  // What the visible share and the scroll message count items in.
  int ScrollUnit() const;
  RECT CellRect(int index) const;
  void DrawItem(QPainter& painter, int index) const;
  bool CellVisible(int index) const;
  void DrawArrow(QPainter& painter, const RECT& rect, bool pressed, const QString& normal,
                 const QString& pressed_image) const;
  void DrawStrip(QPainter& painter) const;
  void StartArrowTimer(bool toward_start);
  void OnArrowTimer();
  void StopArrowTimer();
  void Notify(uint32_t msg, uintptr_t wParam, intptr_t lParam) const;
  void PostScroll() const;

  RECT prev_rect_{};
  RECT next_rect_{};
  RECT item_area_{};
  bool prev_pressed_ = false;
  bool next_pressed_ = false;
  std::vector<PickerItem> items_;
  int selected_ = 0;
  int hover_ = 0;
  QImage strip_;  // null until rendered
  int offset_ = 0;
  int strip_w_ = 0;
  int strip_h_ = 0;
  int item_w_ = 80;
  int item_h_ = 80;
  RECT image_rect_{};
  RECT text_rect_{};
  bool toward_start_ = true;
  QTimer arrow_timer_;
  QPointer<QObject> notify_;
  QString prev_normal_, prev_pressed_image_, next_normal_, next_pressed_image_;
  bool strip_ready_ = true;
  bool vertical_ = false;
  bool arrows_shown_ = true;
  QSize laid_out_;  // the size of the last layout
};
