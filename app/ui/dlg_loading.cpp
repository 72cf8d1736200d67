/*
 * Shows a frameless loading box in two forms: a plain one, and a taller application-modal one with
 * a percentage and a Cancel button. ShowProgress sets up the tall form and then goes through
 * ShowLoading like the plain one; HideLoading turns it back. No separate flag tells the forms
 * apart: the Cancel button's own hidden state does.
 */
#include "app/ui/dlg_loading.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPainter>

#include "app/ui/cx_button.h"
#include "app/ui/dialog_units.h"
#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_helpers.h"
#include "platform/core/paths.h"

namespace {

constexpr COLORREF kBackground = 0xE6E6E6;
constexpr COLORREF kFrame = 0x7F7F7F;
constexpr int kTextLoading = 11119;
constexpr int kTextCancel = 10002;
// Dialog units: the box's height without and with the Cancel button.
constexpr int kWidth = 131;
// In pixels the box is 197 wide (131 * 6 / 4, rounded) and 81 high, or 117 high with the button.
constexpr int kHeight = 50;
constexpr int kProgressHeight = 72;

QString LoadingText() { return UiText(kTextLoading) + "..."; }

}  // namespace

CDlgLoading::CDlgLoading(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      text_(new QLabel(this)),
      picture_(new QLabel(this)),
      cancel_(new CCxButton(this)) {
  resize(DialogSize(kWidth, kHeight));
  text_->setFont(CreateUiFont(14, 400));
  text_->setAlignment(Qt::AlignCenter);
  text_->setText(LoadingText());
  cancel_->SetImages(QString(), QString());
  cancel_->SetText(UiText(kTextCancel));
  cancel_->hide();
  connect(cancel_, &CCxButton::clicked, this, [this] {
    // One click is all the button takes until ShowProgress enables it again, so the callback is
    // not called twice for one run.
    cancel_->setEnabled(false);
    if (on_cancel_) on_cancel_();
  });
  const QString gif = QString::fromStdString(platform::ProgramFolder()) + "Theme/loading.gif";
  // Without the file movie_ stays null, which the other methods check for; the box then shows its
  // text alone.
  if (QFile::exists(gif)) {
    movie_ = new QMovie(gif, QByteArray(), this);
    if (movie_->isValid()) {
      movie_->setBackgroundColor(ToQColor(kBackground));
      picture_->setMovie(movie_);
    }
  }
  picture_->setAlignment(Qt::AlignCenter);
  hide();
}

CDlgLoading::~CDlgLoading() {
  if (movie_) movie_->stop();
}

void CDlgLoading::ShowLoading() {
  if (movie_ && movie_->state() != QMovie::Running) movie_->start();
  CentreOnOwner();
  show();
  raise();
  // Paints at once instead of waiting for the event loop, which a caller busy with its work may
  // not reach for a while.
  repaint();
}

void CDlgLoading::ShowProgress(std::function<void()> cancel) {
  on_cancel_ = std::move(cancel);
  text_->setText(LoadingText());
  cancel_->setEnabled(true);
  cancel_->show();
  resize(DialogSize(kWidth, kProgressHeight));
  // Set before show(), because Qt applies a changed modality only when a window is next shown.
  setWindowModality(Qt::ApplicationModal);
  ShowLoading();
}

void CDlgLoading::SetProgress(int percent) {
  // The number is shown as given, without clamping: 40 adds " 40%" to the loading text.
  text_->setText(LoadingText() + " " + QString::number(percent) + "%");
}

// The test for the tall form uses isHidden(), not isVisible(): the box itself is hidden by then,
// so the button is invisible in either form, while isHidden() still tells whether the button was
// hidden explicitly.
void CDlgLoading::HideLoading() {
  if (movie_ && movie_->state() == QMovie::Running) movie_->stop();
  hide();
  // Back to the plain box of the searches.
  if (!cancel_->isHidden()) {
    on_cancel_ = nullptr;
    cancel_->hide();
    setWindowModality(Qt::NonModal);
    text_->setText(LoadingText());
    resize(DialogSize(kWidth, kHeight));
  }
}

bool CDlgLoading::IsAnimating() const { return movie_ && movie_->state() == QMovie::Running; }

QString CDlgLoading::Text() const { return text_->text(); }

void CDlgLoading::CentreOnOwner() {
  const QWidget* owner = parentWidget();
  if (!owner) return;
  // The box is a top-level window although it has a parent, so move() needs screen coordinates.
  const QPoint centre = owner->mapToGlobal(owner->rect().center());
  move(centre - QPoint(width() / 2, height() / 2));
}

void CDlgLoading::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width();
  // The picture and text keep the plain box's place; the button goes below.
  const int h = DialogSize(kWidth, kHeight).height();
  picture_->setGeometry(0, 6, w, h / 2);
  text_->setGeometry(0, h / 2 + 4, w, h / 2 - 10);
  const QSize button = DialogSize(50, 14);
  // With h = 81 the button starts right below the plain area and is 23 pixels high, ending at 104
  // of the tall box's 117.
  cancel_->setGeometry((w - button.width()) / 2, h, button.width(), button.height());
  SetRoundWindowRegion(this, 6, 6);
}

void CDlgLoading::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FillSolidRect(kBackground, &painter, RECT{0, 0, width(), height()});
  FrameRoundRect(kFrame, &painter, 0, 0, width(), height(), 6, 6);
}
