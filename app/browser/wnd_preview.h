// One thumbnail cell of the file page: the first picture of a file group
// over four lines of text (description, start, duration, kind). A click or a
// double click on the cell or its picture posts UM_PREVIEW_CELL to the
// parent; the frame is drawn thick while the cell is highlighted.
#pragma once

#include <QString>
#include <QWidget>

#include "app/core/file_group.h"
#include "platform/core/win_types.h"
#include "platform/window/native_window.h"  // WM_USER

class CWndImg;

// From a cell to its parent: wParam kPreviewCellClick or
// kPreviewCellDoubleClick, lParam the cell index.
constexpr uint32_t UM_PREVIEW_CELL = WM_USER + 4130;
constexpr uintptr_t kPreviewCellClick = 1000;
constexpr uintptr_t kPreviewCellDoubleClick = 1001;

class CWndPreview : public QWidget {
 public:
  CWndPreview(int index, QWidget* parent = nullptr);

  // Shown only when the file exists; false otherwise.
  bool SetImage(const QString& path);
  void SetGroupIndex(int group) { group_ = group; }
  int GetGroupIndex() const { return group_; }
  // The group's four texts, or none for null.
  void SetGroup(const FileGroupRecord* group);
  void SetHighlight(bool on);
  bool IsHighlighted() const { return highlight_; }
  CWndImg* GetImageWindow() const { return image_; }
  int Index() const { return index_; }
  // The four lines as drawn: label, ':' and value.
  QString Line(int i) const;

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void Notify(uintptr_t what);

  CWndImg* image_;
  RECT picture_rect_{};
  RECT text_rect_{};
  int index_;
  bool highlight_ = false;
  QString title_;
  QString start_;
  QString duration_;
  QString kind_;
  int group_ = -1;
};
