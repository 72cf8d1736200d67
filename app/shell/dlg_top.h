// The main window's title bar: the page tabs (file, video, log), the
// settings tab, and the about, minimise, maximise/restore and close buttons
// on a grey gradient. It alone drags the main window (never a maximised one)
// and posts UM_SWITCH_PAGE to it when a tab is clicked.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/core/win_types.h"

class CCxButton;

class CDlgTop : public QWidget {
 public:
  static constexpr int kHeight = 50;

  explicit CDlgTop(QWidget* parent);

  // n: 0 file, 1 video, 2 log tab.
  void SelectTab(int n);
  void ToggleMaximise();
  CCxButton* Button(int id) const;
  RECT SeparatorRect() const { return separator_; }
  // Opens the settings box (set by the program).
  std::function<void()> openSettings;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  CCxButton* MakeButton(int id, const char* normal, const char* pressed, int textId);
  void OnTab(int id, int n);
  void LayoutButtons();
  void LayoutTabs();
  void SetRepositionPictures(const char* normal, const char* pressed);
  // The main window covers the screen's work area (maximised).
  bool FillsScreen() const;

  CCxButton* settings_;
  CCxButton* video_tab_;
  CCxButton* file_tab_;
  CCxButton* maximise_;
  CCxButton* minimise_;
  CCxButton* close_;
  CCxButton* log_tab_;
  CCxButton* about_;
  QString title_;
  RECT separator_{};
  // A drag the bar does itself, where the window system cannot move the
  // window: the press point's offset from the window's corner.
  bool dragging_ = false;
  QPoint drag_offset_;
};
