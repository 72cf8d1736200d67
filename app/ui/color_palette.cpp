#include "app/ui/color_palette.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "app/ui/color_picker.h"
#include "app/ui/qt_convert.h"

namespace {

constexpr int kGreys[CColorPalette::kRows] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};
constexpr COLORREF kStripColor = 0xD4D0C8;
const QRect kSwatch(5, 125, 35, 18);
const QPoint kTextOrigin(80, 127);
const QRect kMoreButton(167, 126, 16, 16);

// Highlighted cell, kept from one opening to the next.
int g_highlighted = -1;

// The small owner-drawn button for the full colour dialog.
class MoreColorsButton : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const bool down = isDown();
    p.fillRect(rect(), ToQColor(kStripColor));
    p.setPen(down ? palette().color(QPalette::Shadow) : Qt::white);
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(down ? Qt::white : palette().color(QPalette::Shadow));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    const int shift = down ? 1 : 0;
    const QColor squares[] = {Qt::red, Qt::green, Qt::yellow};
    for (int i = 0; i < 3; ++i) {
      const QRect square(3 + 2 * i + shift, 3 + 2 * i + shift, 5, 5);
      p.fillRect(square, squares[i]);
      p.setPen(Qt::black);
      p.drawRect(square.adjusted(0, 0, -1, -1));
    }
  }
};

}  // namespace

CColorPalette::CColorPalette(CColorPicker* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint),
      owner_(owner),
      current_(ToColorRef(owner->palette().color(QPalette::Button))),
      starting_(current_),
      more_button_(new MoreColorsButton(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);
  setWindowTitle("Palatte");
  setMouseTracking(true);
  font_.setFamily(QString::fromUtf8("宋体"));
  font_.setPixelSize(12);
  font_.setWeight(QFont::Normal);
  more_button_->setGeometry(kMoreButton);
  more_button_->setCursor(Qt::ArrowCursor);
  connect(more_button_, &QAbstractButton::clicked, this, [this] {
    done_ = true;
    owner_->OnMoreColors();
  });
  setCursor(owner->EyedropperCursor());
}

int CColorPalette::HighlightedCell() { return g_highlighted; }

COLORREF CColorPalette::CellColor(int column, int row) {
  if (column == 0) return MakeColorRef(kGreys[row], kGreys[row], kGreys[row]);
  const int k = column - 1;
  const auto blue = static_cast<uint8_t>((row % 6) * 51);
  const auto green = static_cast<uint8_t>((k % 6) * 51);
  const auto red = static_cast<uint8_t>((k / 6 + 3 * (row / 6)) * 51);
  return MakeColorRef(red, green, blue);
}

int CColorPalette::CellIndexAt(QPoint local) {
  const int x = local.x();
  const int y = local.y();
  if (x < 0 || y < 0 || y >= kGridHeight || x >= kColumns * 10) return -1;
  if (x % 10 == 9 || y % 10 == 9) return -1;
  return x / 10 + (y / 10) * kColumns;
}

void CColorPalette::SetColors(COLORREF color) {
  current_ = color;
  starting_ = color;
  update();
}

void CColorPalette::OnOpeningPress(QPoint global) {
  press_point_ = global;
  opening_press_ = true;
  moved_ = false;
  update(kSwatch);
}

COLORREF CColorPalette::ReadScreenPixel(QPoint global) {
  QScreen* screen = QGuiApplication::screenAt(global);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  const QPoint at = global - screen->geometry().topLeft();
  const QImage pixel = screen->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
  return pixel.isNull() ? 0 : ToColorRef(pixel.pixelColor(0, 0));
}

void CColorPalette::TrackMouse(QPoint global) {
  if (opening_press_ && global == press_point_) return;
  moved_ = true;
  const QPoint local = mapFromGlobal(global);
  // The eyedropper everywhere but over the strip.
  const bool over_strip = rect().contains(local) && local.y() >= kGridHeight;
  setCursor(over_strip ? QCursor(Qt::ArrowCursor) : owner_->EyedropperCursor());
  if (!rect().contains(local)) {
    current_ = ReadScreenPixel(global);
    update();
    return;
  }
  int index = -1;
  if (local.y() < kGridHeight) {
    index = CellIndexAt(local);
  } else {
    current_ = starting_;
  }
  // A cell always previews its colour, also the one highlighted at the last
  // opening.
  if (index >= 0) current_ = CellColor(index % kColumns, index / kColumns);
  g_highlighted = index;
  update();
}

void CColorPalette::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Grid lines and the strip.
  p.fillRect(0, 0, kWidth, kGridHeight, Qt::white);
  p.setPen(Qt::black);
  for (int x = 9; x <= 179; x += 10) p.drawLine(x, 0, x, kGridHeight - 1);
  for (int y = 9; y <= 119; y += 10) p.drawLine(0, y, kWidth - 1, y);
  p.fillRect(0, kGridHeight, kWidth, kHeight - kGridHeight, ToQColor(kStripColor));
  p.drawRect(kSwatch.adjusted(-1, -1, 0, 0));
  // Cells.
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      p.fillRect(column * 10, row * 10, 9, 9, ToQColor(CellColor(column, row)));
    }
  }
  if (g_highlighted >= 0) {
    const QRect cell((g_highlighted % kColumns) * 10, (g_highlighted / kColumns) * 10, 9, 9);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(cell.adjusted(0, 0, -1, -1));
  }
  p.fillRect(kSwatch, ToQColor(current_));
  p.setFont(font_);
  p.setPen(Qt::black);
  const QString text = QString::asprintf("#%02X%02X%02X", ColorRefRed(current_),
                                         ColorRefGreen(current_), ColorRefBlue(current_));
  p.drawText(QRect(kTextOrigin, QSize(80, 16)), Qt::AlignLeft | Qt::AlignTop, text);
}

void CColorPalette::mousePressEvent(QMouseEvent* e) {
  // A press outside does not close this popup: it picks from the screen.
  press_point_ = e->globalPosition().toPoint();
  opening_press_ = false;
  moved_ = false;
  update(kSwatch);
}

void CColorPalette::mouseMoveEvent(QMouseEvent* e) { TrackMouse(e->globalPosition().toPoint()); }

void CColorPalette::mouseReleaseEvent(QMouseEvent*) {
  // The release of the press that opened the palette, without a move, leaves
  // it open for a click of its own.
  if (opening_press_ && !moved_) return;
  Finish();
}

void CColorPalette::Finish() {
  if (done_) return;
  done_ = true;
  owner_->TakeColor(current_);
}

void CColorPalette::Dismiss() {
  done_ = true;
  close();
}

void CColorPalette::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Closed from outside (another window activated, Esc): as on release, a
  // colour already moved to is taken.
  if (done_) return;
  if (moved_) {
    Finish();
  } else {
    done_ = true;
    owner_->OnPaletteGone();
  }
}
