// The login box: a user name with the recently used names, a password, OK
// and Cancel on the theme's login picture. A wrong name or password shows
// a message and keeps the box open, and OK then rests for a while that
// doubles with each failure.
#pragma once

#include <QDialog>
#include <QPoint>
#include <memory>

class CCxTextButton;
class CImgBase;
class CMRUComboBox;
class QLabel;
class QLineEdit;
class QTimer;

class CDlgLogin : public QDialog {
 public:
  explicit CDlgLogin(QWidget* parent = nullptr);
  ~CDlgLogin() override;

  CMRUComboBox* UserBox() const { return user_; }
  QLineEdit* PasswordBox() const { return password_; }
  CCxTextButton* OkButton() const { return ok_; }
  CCxTextButton* CancelButton() const { return cancel_; }
  // Fills both fields (tests, and a user name handed over).
  void SetFields(const QString& user, const QString& password);
  int Failures() const { return failures_; }

  void OnOK();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void Layout();
  void RestAfterFailure();

  std::unique_ptr<CImgBase> background_;
  CMRUComboBox* user_;
  QLineEdit* password_;
  CCxTextButton* ok_;
  CCxTextButton* cancel_;
  QLabel* user_label_;
  QLabel* password_label_;
  QTimer* rest_;
  int failures_ = 0;
  QPoint drag_offset_;
};

// How long OK rests after the given number of failed logins in a row:
// 1 s, 2 s, 4 s ... at most 30 s; 0 before the first failure.
int LoginRestMs(int failures);
