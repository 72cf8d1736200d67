// The gradient title bar of a skinned popup (caption and close button) or, in
// bottom mode, the thin gradient strip along its bottom. Presses on the bar
// fall through to the popup, which is dragged by them.
#pragma once

#include <QWidget>

class CCxButton;

class CWndPopoTitle : public QWidget {
 public:
  static constexpr int kCloseButtonId = 2000;

  CWndPopoTitle(QWidget* parent, bool bottom_mode);

  bool IsBottomMode() const { return bottom_mode_; }
  CCxButton* CloseButton() const { return close_button_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool bottom_mode_;
  CCxButton* close_button_ = nullptr;
};
