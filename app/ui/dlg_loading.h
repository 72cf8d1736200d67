// The small box with an animated picture and "Loading..." that the main
// window shows over itself while it searches and loads. For work that the
// user may stop, it also shows how far the work got and a Cancel button.
#pragma once

#include <QWidget>
#include <functional>

class CCxButton;
class QLabel;
class QMovie;

class CDlgLoading : public QWidget {
 public:
  explicit CDlgLoading(QWidget* owner);
  ~CDlgLoading() override;

  void ShowLoading();
  // Shows the box with a Cancel button that calls cancel; until the box is
  // hidden, the rest of the program takes no input.
  void ShowProgress(std::function<void()> cancel);
  // The share of the work done, shown after the text.
  void SetProgress(int percent);
  void HideLoading();
  bool IsAnimating() const;
  QString Text() const;
  CCxButton* CancelButton() const { return cancel_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void CentreOnOwner();

  QLabel* text_;
  QLabel* picture_;
  CCxButton* cancel_;
  std::function<void()> on_cancel_;
  QMovie* movie_ = nullptr;
};
