// The login box: a user name with the recently used names, a password, OK
// and Cancel on the theme's login picture. A wrong name or password shows
// a message and keeps the box open, and OK then rests for a while that
// doubles with each failure. The same box asks the logged-in user for the
// password that was never checked (a start without the login box).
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

  // Asks for the logged-in user's password instead of a login: the name
  // is fixed, and the right password marks the session as checked.
  void ConfirmCurrentUser();
  bool IsConfirming() const { return confirming_; }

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
  bool confirming_ = false;
  QPoint drag_offset_;
};

// How long OK rests after the given number of failed logins in a row:
// 1 s, 2 s, 4 s ... at most 30 s; 0 before the first failure.
int LoginRestMs(int failures);

// The administrator's rights for the logged-in user: at once when a checked
// password gave them; for "admin" logged in without one, once the login box
// has confirmed the password (asked here); never for anybody else.
bool GainAdminRights(QWidget* parent);
