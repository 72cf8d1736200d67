/*
 * Shows an animated GIF above a line of text in a frameless window centred on its owner.
 * ShowLoading starts the movie, places the box and paints it at once; HideLoading stops the movie
 * and hides the box. movie_ stays null when the GIF does not exist, so its users test it first and
 * the box then shows only the text.
 */
#include "app/shell/dlg_loading.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPainter>

#include "app/shell/window_helpers.h"
#include "app/ui/dialog_units.h"
#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"
#include "app/ui/ui_text.h"
#include "platform/core/paths.h"

namespace {

constexpr COLORREF kBackground = 0xE6E6E6;
constexpr COLORREF kFrame = 0x7F7F7F;

}  // namespace

CDlgLoading::CDlgLoading(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      text_(new QLabel(this)),
      picture_(new QLabel(this)) {
  resize(DialogSize(131, 50));
  text_->setFont(CreateUiFont(14, 400));
  text_->setAlignment(Qt::AlignCenter);
  text_->setText(UiText(11119) + "...");
  // No separator is added here, so the program folder has to end with one.
  const QString gif = QString::fromStdString(platform::ProgramFolder()) + "Theme/loading.gif";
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
  // Paints now instead of waiting for the event loop, which does not run while the caller is busy
  // loading.
  repaint();
}

void CDlgLoading::HideLoading() {
  if (movie_ && movie_->state() == QMovie::Running) movie_->stop();
  hide();
}

bool CDlgLoading::IsAnimating() const { return movie_ && movie_->state() == QMovie::Running; }

QString CDlgLoading::Text() const { return text_->text(); }

void CDlgLoading::CentreOnOwner() {
  const QWidget* owner = parentWidget();
  if (!owner) return;
  // The box is a window of its own, so move() needs screen coordinates even though it has a
  // parent.
  const QPoint centre = owner->mapToGlobal(owner->rect().center());
  move(centre - QPoint(width() / 2, height() / 2));
}

void CDlgLoading::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width();
  const int h = height();
  picture_->setGeometry(0, 6, w, h / 2);
  // For a height of 100 the text runs from 54 to 94, 6 pixels above the bottom edge.
  text_->setGeometry(0, h / 2 + 4, w, h / 2 - 10);
  // The region has to follow each new size; its corner values match the frame drawn in paintEvent.
  SetRoundWindowRegion(this, 6, 6);
}

void CDlgLoading::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FillSolidRect(kBackground, &painter, RECT{0, 0, width(), height()});
  FrameRoundRect(kFrame, &painter, 0, 0, width(), height(), 6, 6);
}
