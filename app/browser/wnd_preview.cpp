/*
 * Draws one cell of a preview grid: a picture in a child widget with four lines of text about a
 * file group below it. SetImage and SetGroup fill the two parts independently, but the frame and
 * text are painted only while the child has an image. resizeEvent divides the area between them.
 * Clicks on the picture come back from the child as window messages through event(), clicks
 * elsewhere arrive as mouse events, and both leave through Notify, which gives the parent this
 * cell's index.
 */
#include "app/browser/wnd_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "app/core/shell_utility.h"
#include "app/playback/device_text.h"
#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"
#include "app/ui/wnd_img.h"

namespace {

// The image child's notifications to its cell.
constexpr uint32_t UM_IMAGE_CLICK = WM_USER + 4153;
constexpr uint32_t UM_IMAGE_DBLCLK = WM_USER + 4154;

// The first four label the lines; the last two are the values that the kind line can take.
constexpr int kTextDescription = 10154;
constexpr int kTextStart = 11102;
constexpr int kTextDuration = 10156;
constexpr int kTextKind = 10018;
constexpr int kTextAlarm = 10160;
constexpr int kTextNormal = 10161;

constexpr COLORREF kFrameHighlight = 0x828282;
constexpr COLORREF kFrameNormal = 0xDEDEDE;

}  // namespace

CWndPreview::CWndPreview(int index, QWidget* parent)
    : QWidget(parent), image_(new CWndImg(this)), index_(index) {
  // The name follows from the index, so cell 0 is "802" and cell 3 is "805".
  setObjectName(QString::number(802 + index));
  image_->setObjectName("1001");
  // The picture covers part of the cell and receives the mouse there, so it is told to report its
  // clicks here.
  image_->click_target = this;
  image_->click_message = UM_IMAGE_CLICK;
  image_->dblclk_target = this;
  image_->dblclk_message = UM_IMAGE_DBLCLK;
  setCursor(Qt::PointingHandCursor);
  image_->setCursor(Qt::PointingHandCursor);
}

bool CWndPreview::SetImage(const QString& path) {
  const bool shown = image_->SetImage(path);
  update();
  return shown;
}

// The texts are made at once and the pointer is not kept, so the record need only live through the
// call. Null empties the values, and an alarm value other than 1 reads as normal.
void CWndPreview::SetGroup(const FileGroupRecord* group) {
  if (group) {
    title_ = QString::fromStdString(DeviceFieldText(group->set.ioNames.names[0]));
    start_ = QString::fromStdString(FormatSystemTime(group->set.start));
    duration_ = QString::fromStdString(FormatDurationShort(WholeSeconds(group->set.durationMs)));
    kind_ = UiText(group->set.alarm == 1 ? kTextAlarm : kTextNormal);
  } else {
    title_.clear();
    start_.clear();
    duration_.clear();
    kind_.clear();
  }
  update(ToQRect(text_rect_));
}

void CWndPreview::SetHighlight(bool on) {
  highlight_ = on;
  update();
}

// The two arrays run in parallel and must keep the same order; i goes from 0 to 3.
QString CWndPreview::Line(int i) const {
  static constexpr int kLabels[] = {kTextDescription, kTextStart, kTextDuration, kTextKind};
  const QString* values[] = {&title_, &start_, &duration_, &kind_};
  return UiText(kLabels[i]) + ":" + *values[i];
}

// Window messages end here, even those with another number; other events must reach the base
// class, which calls the paint and mouse handlers.
bool CWndPreview::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType()) {
    const uint32_t msg = static_cast<CWindowMessageEvent*>(e)->msg();
    if (msg == UM_IMAGE_CLICK) Notify(kPreviewCellClick);
    if (msg == UM_IMAGE_DBLCLK) Notify(kPreviewCellDoubleClick);
    return true;
  }
  return QWidget::event(e);
}

void CWndPreview::Notify(uintptr_t what) {
  PostWindowMessage(parentWidget(), UM_PREVIEW_CELL, what, index_);
}

void CWndPreview::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const RECT client = ToRect(rect());
  if (client.right <= client.left || client.bottom <= client.top) return;
  // Gives the picture about 4:3. A client width of 164 makes h 160 * 3 / 4 = 120, so the text
  // starts 120 below the top. Dividing by 4.0 keeps the fraction for lround.
  const int h = static_cast<int>(std::lround((client.right - client.left - 4) * 3 / 4.0));
  picture_rect_ = {client.left + 2, client.top + 2, client.right - 2, client.top + h};
  image_->setGeometry(client.left + 2, client.top + 2, (client.right - 2) - (client.left + 2),
                      h - 2);
  text_rect_ = {client.left, client.top + h, client.right, client.bottom};
}

void CWndPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!image_->HasImage()) return;
  const bool thick = highlight_;
  painter.setPen(QPen(ToQColor(thick ? kFrameHighlight : kFrameNormal), thick ? 4 : 1));
  painter.setBrush(Qt::NoBrush);
  // Half the pen width, so that the whole stroke falls inside the widget and is not cut off at its
  // edge.
  const qreal inset = thick ? 2 : 0.5;
  painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 3, 3);
  const QRect text = ToQRect(text_rect_);
  // A text height of 60 gives lines of 15 and a font of 12, the upper limit; 40 gives lines of 10
  // and a font of 9. Below 6 the font height rounds to 0 and no text is drawn.
  const double lineHeight = text.height() / 4.0;
  const int fontHeight = static_cast<int>(std::lround(std::min(lineHeight - 1, 12.0)));
  if (fontHeight <= 0) return;
  painter.setFont(CreateUiFont(fontHeight, 400));
  painter.setPen(palette().color(QPalette::WindowText));
  for (int i = 0; i < 4; ++i) {
    // Each top is cut from its own multiple, so rounding does not add up: lines of 12.5 start at
    // 0, 12, 25 and 37.
    const int y = text.top() + static_cast<int>(i * lineHeight);
    painter.drawText(QRect(text.left() + 4, y, text.width() - 4, static_cast<int>(lineHeight)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Line(i));
  }
}

void CWndPreview::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Notify(kPreviewCellClick);
  QWidget::mousePressEvent(e);
}

// Qt's base version calls mousePressEvent, so a left double click outside the picture sends the
// double click and then another click.
void CWndPreview::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Notify(kPreviewCellDoubleClick);
  QWidget::mouseDoubleClickEvent(e);
}

// Hover and selection share the highlight: leaving the selected cell clears
// it until the cell is selected again.
void CWndPreview::enterEvent(QEnterEvent* e) {
  // Moving from the cell onto its picture is no leave event for the cell in Qt, so the highlight
  // holds there too.
  SetHighlight(true);
  QWidget::enterEvent(e);
}

void CWndPreview::leaveEvent(QEvent* e) {
  SetHighlight(false);
  QWidget::leaveEvent(e);
}
