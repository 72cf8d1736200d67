/*
 * Checks a name and password through CUserMgr, or only the current user's password once
 * ConfirmCurrentUser was called. OnOK takes both cases: a failure is counted and disables OK for a
 * time from LoginRestMs, a success accepts the box, and only a real login changes the current
 * user. GainAdminRights runs the box in its confirming form and takes the answer from CUserMgr,
 * not from the box's result. The failure count belongs to one box, so a new box starts at zero.
 */
#include "app/shell/dlg_login.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "app/core/operate_log.h"
#include "app/core/shell_utility.h"
#include "app/core/user_mgr.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/global_font.h"
#include "app/ui/img_base.h"
#include "app/ui/mru_combo_box.h"
#include "app/ui/path_manager.h"
#include "app/ui/popup_draw.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kMaxPasswordChars = 128;
constexpr int kLongestRestMs = 30000;
constexpr int kLabelWidth = 80;
constexpr int kFieldWidth = 170;
constexpr int kFieldHeight = 24;

}  // namespace

int LoginRestMs(int failures) {
  if (failures <= 0) return 0;
  // Returning here also keeps the shift below small, so a large count cannot overflow it.
  if (failures > 5) return kLongestRestMs;  // 2^5 s is already past the cap
  // 1 failure gives 1000 ms, 3 give 4000 and 5 give 16000; from 6 on the cap above applies.
  return std::min(kLongestRestMs, 1000 << (failures - 1));
}

CDlgLogin::CDlgLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      background_(CreateImage(1)),
      user_(new CMRUComboBox(this)),
      password_(new QLineEdit(this)),
      ok_(new CCxTextButton(this)),
      cancel_(new CCxTextButton(this)),
      user_label_(new QLabel(this)),
      password_label_(new QLabel(this)),
      rest_(new QTimer(this)) {
  setWindowTitle("player");
  resize(DialogSize(238, 161));
  background_->LoadFile(QString::fromStdString(CPathManager::Instance().GetThemeFolder()) +
                        "login_bg.png");
  // A loaded picture sets the size of the box; without one the dialog-unit size stays.
  if (background_->GetWidth() > 0 && background_->GetHeight() > 0)
    resize(background_->GetWidth(), background_->GetHeight());

  ok_->SetImages({}, {});
  cancel_->SetImages({}, {});
  ok_->SetText(UiText(10001));
  cancel_->SetText(UiText(10002));
  connect(password_, &QLineEdit::returnPressed, this, [this] { OnOK(); });
  connect(ok_, &CCxTextButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &CCxTextButton::clicked, this, &QDialog::reject);
  for (QLabel* label : {user_label_, password_label_}) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(CGlobalFont::Instance().GetNormalFont());
    label->setAttribute(Qt::WA_TranslucentBackground);
  }
  user_label_->setText(UiText(20104));
  password_label_->setText(UiText(10653));
  password_->setEchoMode(QLineEdit::Password);
  password_->setMaxLength(kMaxPasswordChars);

  user_->setEditable(true);
  user_->SetMRUSection("Player-User");
  user_->SetMRUValueFormat("#%d");
  user_->SetAutoSaveAfterAdd(true);
  user_->LoadMRU();
  user_->RefreshCtrl();
  // With a remembered name filled in, only the password is left to type, so the focus goes there.
  if (user_->count() > 0) {
    user_->setCurrentIndex(0);
    password_->setFocus();
  } else {
    user_->setFocus();
  }
  rest_->setSingleShot(true);
  connect(rest_, &QTimer::timeout, this, [this] { ok_->setEnabled(true); });
  // Qt holds back the resize event of a hidden widget until it is shown, so the controls are
  // placed here already.
  Layout();
}

CDlgLogin::~CDlgLogin() = default;

void CDlgLogin::SetFields(const QString& user, const QString& password) {
  user_->setEditText(user);
  password_->setText(password);
}

void CDlgLogin::ConfirmCurrentUser() {
  confirming_ = true;
  user_->setEditText(QString::fromStdString(CUserMgr::GetInstance()->GetCurrentUserName()));
  user_->setEnabled(false);
  password_->setFocus();
}

void CDlgLogin::OnOK() {
  // Enter in the password field calls this directly, so the disabled button alone would not
  // enforce the rest.
  if (!ok_->isEnabled()) return;
  const std::string user = UserNameOf(user_->currentText()).toStdString();
  const std::string password = password_->text().toStdString();
  CUserMgr* users = CUserMgr::GetInstance();
  // When confirming, the name field plays no part; only the password is checked.
  const bool fits =
      confirming_ ? users->VerifyCurrentUser(password) : users->CheckLogin(user, password);
  if (!fits) {
    // Counted before the rest is started, so the first failure already rests for 1000 ms.
    ++failures_;
    AfxMessageBox(20100);
    RestAfterFailure();
    return;
  }
  // The same user goes on: no new login to note.
  if (!confirming_) {
    // Names join the recent list only after a successful check, so mistyped ones are not
    // remembered.
    user_->AddToMRU(QString::fromStdString(user));
    users->SetCurrentUser(user, password, true);
    WriteOperateLog(kOpLogin, GetHostText().c_str());
  }
  accept();
}

bool GainAdminRights(QWidget* parent) {
  CUserMgr* users = CUserMgr::GetInstance();
  if (users->IsCurrentUserAdmin()) return true;
  // Anybody but the administrator gets false here without seeing a box.
  if (!CUserMgr::IsAdminName(users->GetCurrentUserName())) return false;
  CDlgLogin box(parent);
  box.ConfirmCurrentUser();
  RunModal(box);
  // Asked again because the confirmed password may have changed the answer; a cancelled box needs
  // no case of its own.
  return users->IsCurrentUserAdmin();
}

void CDlgLogin::RestAfterFailure() {
  ok_->setEnabled(false);
  // The single-shot timer enables OK again when it runs out; the fields stay editable meanwhile.
  rest_->start(LoginRestMs(failures_));
}

void CDlgLogin::Layout() {
  const int w = width();
  const int h = height();
  // Centres label, gap and field as one block of 258 pixels: a width of 400 gives left = 71 and
  // field_x = 159.
  const int left = (w - kLabelWidth - 8 - kFieldWidth) / 2;
  const int field_x = left + kLabelWidth + 8;
  const int top = h * 2 / 5;
  user_label_->setGeometry(left, top, kLabelWidth, kFieldHeight);
  user_->setGeometry(field_x, top, kFieldWidth, kFieldHeight);
  password_label_->setGeometry(left, top + 36, kLabelWidth, kFieldHeight);
  password_->setGeometry(field_x, top + 36, kFieldWidth, kFieldHeight);
  LayoutButtonRow(this, {ok_, cancel_});
}

void CDlgLogin::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Layout();
  SetRoundRegion(this);
}

void CDlgLogin::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  background_->Draw(&painter, RECT{0, 0, width(), height()});
}

void CDlgLogin::mousePressEvent(QMouseEvent* e) {
  // The frameless box has no title bar to drag, so the grip point relative to its corner is kept
  // here and mouseMoveEvent holds it under the pointer.
  drag_offset_ = e->globalPosition().toPoint() - pos();
  QDialog::mousePressEvent(e);
}

void CDlgLogin::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) move(e->globalPosition().toPoint() - drag_offset_);
  QDialog::mouseMoveEvent(e);
}
