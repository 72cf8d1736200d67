// The small box with an animated picture and "Loading..." that the main
// window shows over itself while it searches and loads.
#pragma once

#include <QWidget>

class QLabel;
class QMovie;

class CDlgLoading : public QWidget {
 public:
  explicit CDlgLoading(QWidget* owner);
  ~CDlgLoading() override;

  void ShowLoading();
  void HideLoading();
  bool IsAnimating() const;
  QString Text() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void CentreOnOwner();

  QLabel* text_;
  QLabel* picture_;
  QMovie* movie_ = nullptr;
};
