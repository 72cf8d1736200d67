/*
 * Drives a two-window report: this page with text lines, a grid of pictures and a live map, and a
 * notes page beside it. SetContent must run before the page shows, because the first showEvent
 * starts the map, fills the cells, makes the notes page and lays everything out from that content.
 * A short timer then puts the vehicle on the map, and a click on a picture travels as a window
 * message to the notes page. Print saves the map to a bitmap first and then hands the state of
 * both pages to the print window.
 */
#include "app/export/dlg_get_picture.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "app/core/setting.h"
#include "app/core/shell_utility.h"
#include "app/export/bmp_file.h"
#include "app/export/box_controls.h"
#include "app/export/dlg_print_notes.h"
#include "app/export/export_messages.h"
#include "app/playback/kamuer.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dialog_units.h"
#include "app/ui/qt_native_window.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"
#include "app/ui/wnd_img.h"

namespace {

// Ticks of every report page of the run: only the first report centres
// twice (the map library is still loading the first time).
int g_reportTicks = 0;

QFont TextFont() {
  QFont font("Arial");
  font.setPixelSize(15);
  return font;
}

}  // namespace

CDlgGetPicture::CDlgGetPicture(QWidget* parent)
    : QDialog(parent),
      centre_(MakeBoxButton(this, 11109)),
      notice_(MakePlainLabel(this, UiText(11110))),
      speedLine_(MakePlainLabel(this)),
      driverLine_(MakePlainLabel(this)),
      mapFrame_(new CQtNativeWindow(this)),
      printWnd_(new CPrintWnd(this)) {
  setWindowTitle(UiText(11105));
  // Single and double clicks send the same message, whose wParam event() takes as the picture
  // index.
  for (int i = 0; i < kCells; ++i) {
    cells_[i] = new CWndImg(this);
    cells_[i]->index = i;
    cells_[i]->click_target = this;
    cells_[i]->click_message = UM_PICTURE_SELECTED;
    cells_[i]->dblclk_target = this;
    cells_[i]->dblclk_message = UM_PICTURE_SELECTED;
  }
  for (QLabel* label : {notice_, speedLine_, driverLine_}) label->setFont(TextFont());
  // The theme's default face is narrower than some languages' caption.
  centre_->resize(
      std::max(centre_->width(), centre_->fontMetrics().horizontalAdvance(UiText(11109)) + 24),
      centre_->height());
  resize(DialogSize(469, 437));
  timer_.setInterval(kTimerMs);
  connect(&timer_, &QTimer::timeout, this, [this] { OnTimer(); });
  connect(centre_, &CCxTextButton::clicked, this, [this] { CentreVehicle(); });
}

// The map is freed here while its host window mapFrame_ still exists; Qt deletes the child windows
// only after this body has run.
CDlgGetPicture::~CDlgGetPicture() {
  timer_.stop();
  map_.FreeMap();
}

// The labels are resized at once because LayoutControls takes the driver line's height for both
// text lines and for the top of the picture grid.
void CDlgGetPicture::SetContent(const ReportContent& content) {
  content_ = content;
  SetPictures(content.pictures);
  driverLine_->setText(UiText(11111) + " " + content.driver);
  speedLine_->setText(UiText(11112) + " " + QString::fromStdString(content.speed));
  driverLine_->adjustSize();
  speedLine_->adjustSize();
}

// Appends to the list, so a second call adds its pictures after those of the first.
void CDlgGetPicture::SetPictures(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) pictures_.append(QString::fromStdString(path));
}

// Defined here because the header only declares CQtNativeWindow, and the conversion to QWidget*
// needs the full class.
QWidget* CDlgGetPicture::MapFrame() const { return mapFrame_; }

void CDlgGetPicture::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // notes_ doubles as the mark of the first show: a later show, such as after a restore, must not
  // start the map and timer again.
  if (notes_) return;
  InitMap();
  timer_.start();
  for (int i = 0; i < kCells; ++i) {
    if (i < pictures_.size()) cells_[i]->SetImage(pictures_[i]);
    cells_[i]->setVisible(i < pictures_.size());
  }
  // Must exist before PlaceWindows, which sets its geometry.
  notes_ = std::make_unique<CDlgPrintNotes>(this);
  notes_->show();
  if (!pictures_.isEmpty()) notes_->SetPicture(pictures_.front());
  PlaceWindows();
  // Called directly as well, since PlaceWindows causes no resize event when the page already has
  // its final size.
  LayoutControls();
}

void CDlgGetPicture::InitMap() {
  const MapSettings settings = CSetting::GetInstance()->GetMapSettings();
  // Without a map the rest of the page still works; only the page address and the first centring
  // are skipped.
  if (!map_.InitMap(settings.type, mapFrame_, settings.longitude, settings.latitude)) return;
  map_.SetAddress(settings.pagePath);
  // (longitude, latitude): the order every map call takes.
  if (!content_.latitude.empty()) map_.SetCenter(content_.longitude, content_.latitude);
}

void CDlgGetPicture::PlaceWindows() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  // The notes page takes the remainder of an odd width: 1367 pixels give 683 here and 684 there.
  const int half = area.width() / 2;
  setGeometry(area.x(), area.y(), half, std::min(height(), area.height()));
  notes_->setGeometry(area.x() + half, area.y(), area.width() - half, height());
  // Placed once: the page keeps its size.
  setFixedSize(size());
}

void CDlgGetPicture::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  LayoutControls();
}

// Works from both ends: text lines and picture grid from the top, button and notice from the
// bottom, and the map gets what is left between them.
void CDlgGetPicture::LayoutControls() {
  const int R = width(), B = height();
  const int lineHeight = driverLine_->height();
  driverLine_->move(10, 30);
  speedLine_->setGeometry(R / 2, 30, speedLine_->width(), lineHeight);
  centre_->move(R - centre_->width() - 10, B - 30 - centre_->height());
  notice_->adjustSize();
  notice_->move(10, centre_->y() + (centre_->height() - notice_->height()) / 2);
  const auto [columns, rows] = PictureGridShape(static_cast<int>(pictures_.size()));
  const int gridWidth = R - 20;
  const int gridTop = 30 + lineHeight + 5;
  int gridBottom = gridTop;
  if (columns > 0) {
    // Keeps each picture at 352 by 240: a grid 600 wide with 2 columns has cells 300 wide and rows
    // 204 high.
    const int rowHeight = static_cast<int>(gridWidth / columns * 240 / 352);
    gridBottom = gridTop + rowHeight * rows;
    PlaceCells(QRect(10, gridTop, gridWidth, gridBottom - gridTop), columns, rows);
  }
  const int mapTop = gridBottom + 10;
  // A tall grid can use up all the room, so the map's height stops at 0 instead of going negative.
  mapFrame_->setGeometry(10, mapTop, gridWidth, std::max(centre_->y() - 40 - mapTop, 0));
  map_.MoveWindow();
}

// The caller keeps columns * rows within kCells, as the cell index is not checked. Cells of the
// grid are shown even without a picture.
void CDlgGetPicture::PlaceCells(const QRect& grid, int columns, int rows) {
  const int cw = grid.width() / columns, ch = grid.height() / rows;
  if (cw == 0 || ch == 0) return;
  const int right = grid.x() + grid.width(), bottom = grid.y() + grid.height();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Neighbours leave a gap of 4, and the last column and row take the division's remainder. A
      // grid at x 10, 449 wide with 2 columns, has cw 224: the cells span 10 to 232 and 236 to
      // 459.
      const int x = grid.x() + c * cw + (c > 0 ? 2 : 0);
      const int y = grid.y() + r * ch + (r > 0 ? 2 : 0);
      const int x2 = c == columns - 1 ? right : grid.x() + (c + 1) * cw - 2;
      const int y2 = r == rows - 1 ? bottom : grid.y() + (r + 1) * ch - 2;
      CWndImg* cell = cells_[r * columns + c];
      cell->setGeometry(x, y, x2 - x, y2 - y);
      cell->show();
    }
  }
}

// The first report centres at ticks 0 and 2 and leaves the counter at 3, so a later report centres
// on its first tick and stops its timer.
void CDlgGetPicture::OnTimer() {
  if (g_reportTicks == 0) CentreVehicle();
  if (g_reportTicks > 1) {
    CentreVehicle();
    timer_.stop();
  }
  ++g_reportTicks;
}

void CDlgGetPicture::CentreVehicle() {
  if (content_.latitude.empty() || content_.longitude.empty()) return;
  map_.UpdateReportVehicle(content_.speed, content_.longitude, content_.latitude, content_.heading);
  map_.SetCenter(content_.longitude, content_.latitude);
}

void CDlgGetPicture::OnPictureSelected(int index) {
  // Cells without a picture may report a click too, and notes_ is null until the first show.
  if (index >= 0 && index < pictures_.size() && notes_) notes_->SetPicture(pictures_[index]);
}

bool CDlgGetPicture::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType()) {
    const auto* message = static_cast<CWindowMessageEvent*>(e);
    if (message->msg() == UM_PICTURE_SELECTED) {
      OnPictureSelected(static_cast<int>(message->wParam()));
      return true;
    }
  }
  return QDialog::event(e);
}

// The map picture is the one saved by the last Print, empty before that.
ReportPrintout CDlgGetPicture::Printout() const {
  ReportPrintout printout;
  printout.driverLine = driverLine_->text();
  printout.speedLine = speedLine_->text();
  printout.driverLineHeight = driverLine_->height();
  printout.pictures = pictures_;
  printout.mapPicture = mapPicture_;
  printout.mapHeight = mapFrame_->height();
  if (notes_) {
    printout.chosenPicture = notes_->PicturePath();
    printout.chosenPictureHeight = notes_->PictureCell()->height();
    printout.noteLines = notes_->CollectNoteLines();
  }
  return printout;
}

bool CDlgGetPicture::Print() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string path = MakeTempBmpPath("quillon");
  // Without the map picture the report prints all the same.
  mapPicture_ =
      !path.empty() && SaveWindowAsBmp(mapFrame_, path) ? QString::fromStdString(path) : QString();
  QGuiApplication::restoreOverrideCursor();
  return printWnd_->Print(Printout());
}

void CDlgGetPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

void CDlgGetPicture::keyPressEvent(QKeyEvent* e) {
  // QDialog would press its default button on Enter.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  if (e->key() == Qt::Key_Escape) {
    // Goes through close() so that closeEvent also hides the notes page.
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

void CDlgGetPicture::closeEvent(QCloseEvent* e) {
  if (notes_) notes_->hide();
  QDialog::closeEvent(e);
}

std::vector<std::string> CaptureReportPictures(CKamuer& player, int layoutCount, int soundChannel,
                                               int channelCount) {
  if (layoutCount == 1) {
    const std::string path = MakeTempBmpPath("quillon");
    // When this capture fails, control falls through to the capture of all channels.
    if (!path.empty() && player.CaptureBmp(path, soundChannel)) return {path};
  }
  std::vector<std::string> paths;
  for (int i = 0; i < channelCount; ++i) {
    const std::string path = MakeTempBmpPath("quillon");
    // A channel without a temporary file is skipped, so the list can be shorter than channelCount.
    if (path.empty()) continue;
    player.CaptureBmp(path, i);
    paths.push_back(path);
  }
  return paths;
}

int ShowReport(QWidget* page, const ReportContent& content) {
  CDlgGetPicture report(page);
  // Modal for the page only: the notes page beside it takes input.
  report.setWindowModality(Qt::WindowModal);
  // Before RunModal, since the first show reads the pictures and the position.
  report.SetContent(content);
  return RunModal(report);
}
