/*
 * Builds the title bar's buttons and keeps them placed, painted and wired to the main window. Each
 * button carries its control number as its object name, so a later lookup by number needs no
 * table. A tab click first marks the tab, then posts the number to the parent, which switches the
 * page. Positions come from the current width and are worked out again at each resize. Maximising,
 * restoring and dragging share one test, whether the window is at least as large as the work area.
 */
#include "app/shell/dlg_top.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "app/core/setting.h"
#include "app/shell/about_dlg.h"
#include "app/ui/cx_button.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/draw_utils.h"
#include "app/ui/path_manager.h"
#include "app/ui/popup_draw.h"
#include "app/ui/shell_messages.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"
#include "platform/core/paths.h"

namespace {

constexpr COLORREF kTopColor = 0xE6E6E6;
constexpr COLORREF kBottomColor = 0xB1B1B1;
constexpr COLORREF kBottomLine = 0x707070;
// A COLORREF holds blue, green and red from the high byte down, so this is red 0x16, green 0x6F,
// blue 0xA7: a blue. The greys read the same either way.
constexpr COLORREF kHoverText = 0xA76F16;
constexpr int kSmallButton = 14;

QString ThemePicture(const char* name) {
  // The name is appended as it is, so the theme folder must end with a separator.
  return QString::fromStdString(CPathManager::Instance().GetThemeFolder()) + name;
}

}  // namespace

CDlgTop::CDlgTop(QWidget* parent) : QWidget(parent) {
  file_tab_ = MakeButton(1113, "top_tag_btn_video.jpg", "top_tag_btn_video_over.jpg", 11115);
  video_tab_ = MakeButton(1114, "top_tag_btn_record.jpg", "top_tag_btn_record_over.jpg", 11116);
  log_tab_ = MakeButton(1201, "top_tag_btn_report.jpg", "top_tag_btn_report_over.jpg", 20101);
  settings_ = MakeButton(1187, "top_tag_btn_other.jpg", "top_tag_btn_other_over.jpg", 10602);
  minimise_ = MakeButton(1110, "top_tag_btn_min.jpg", "top_tag_btn_min_over.jpg", 0);
  // ToggleMaximise shows these same pictures once the window fills the screen, so they suit a
  // window that starts that way.
  maximise_ = MakeButton(1112, "top_tag_btn_reposition_normal.jpg",
                         "top_tag_btn_reposition_normal_over.jpg", 0);
  close_ = MakeButton(1111, "top_tag_btn_exit.jpg", "top_tag_btn_exit_over.jpg", 0);
  about_ = MakeButton(1238, "top_btn_config.jpg", "top_btn_config_sel.jpg", 0);

  connect(file_tab_, &CCxButton::clicked, this, [this] { OnTab(1113, 0); });
  connect(video_tab_, &CCxButton::clicked, this, [this] { OnTab(1114, 1); });
  connect(log_tab_, &CCxButton::clicked, this, [this] { OnTab(1201, 2); });
  connect(settings_, &CCxButton::clicked, this, [this] {
    // The hook may be unset; the click then does nothing.
    if (openSettings) openSettings();
  });
  connect(about_, &CCxButton::clicked, this, [this] {
    CAboutDlg about(window());
    RunModal(about);
  });
  connect(minimise_, &CCxButton::clicked, this, [this] { window()->showMinimized(); });
  connect(maximise_, &CCxButton::clicked, this, [this] { ToggleMaximise(); });
  // Queued, as a posted WM_CLOSE: the main window asks before it closes.
  connect(close_, &CCxButton::clicked, this,
          [this] { QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection); });

  title_ = QString::fromStdString(CSetting::GetInstance()->GetAppTitle());
  window()->setWindowTitle(title_);
}

CCxButton* CDlgTop::MakeButton(int id, const char* normal, const char* pressed, int textId) {
  auto* button = new CCxButton(this);
  button->setObjectName(QString::number(id));
  button->setFocusPolicy(Qt::NoFocus);
  button->SetImages(ThemePicture(normal), ThemePicture(pressed));
  // Text number 0 marks a button that is a picture only.
  if (textId != 0) {
    button->SetText(UiText(textId));
    button->text_x = 50;
    button->SetTextColor(0);
    button->SetHoverTextColor(kHoverText);
  }
  return button;
}

// Finds the button by the object name MakeButton gave it; null when no button has this number.
CCxButton* CDlgTop::Button(int id) const { return findChild<CCxButton*>(QString::number(id)); }

void CDlgTop::OnTab(int id, int n) {
  SelectTab(n);
  PostWindowMessage(parentWidget(), UM_SWITCH_PAGE, id, 0);
}

// Exactly one tab stays checked; an n outside 0 to 2 clears all three. The settings tab opens a
// box instead of a page, so it is never checked here.
void CDlgTop::SelectTab(int n) {
  CCxButton* tabs[] = {file_tab_, video_tab_, log_tab_};
  for (int i = 0; i < 3; ++i) {
    tabs[i]->checked = i == n;
    tabs[i]->update();
  }
}

void CDlgTop::SetRepositionPictures(const char* normal, const char* pressed) {
  maximise_->SetImages(ThemePicture(normal), ThemePicture(pressed));
  // Sets the size again, so the button keeps its 14 pixel square whatever size the new pictures
  // bring.
  maximise_->resize(kSmallButton, kSmallButton);
}

void CDlgTop::ToggleMaximise() {
  QWidget* main = window();
  const QScreen* screen = main->screen() ? main->screen() : QApplication::primaryScreen();
  const QRect full = screen->geometry();
  // Restoring takes three quarters of the whole screen, centred: on 1920 x 1080 the window becomes
  // 1440 x 810, placed 240 right and 135 down from the screen's corner.
  if (FillsScreen()) {
    SetRepositionPictures("top_tag_btn_reposition_max.jpg", "top_tag_btn_reposition_max_over.jpg");
    // Leaves a maximised window state first, so that the geometry set next applies to a normal
    // window.
    main->showNormal();
    const QSize size(full.width() * 3 / 4, full.height() * 3 / 4);
    main->setGeometry(QRect(full.topLeft() + QPoint((full.width() - size.width()) / 2,
                                                    (full.height() - size.height()) / 2),
                            size));
  } else {
    SetRepositionPictures("top_tag_btn_reposition_normal.jpg",
                          "top_tag_btn_reposition_normal_over.jpg");
    // Fills the work area by size alone and sets no maximised state, which is why FillsScreen
    // compares sizes.
    main->setGeometry(screen->availableGeometry());
  }
}

// Places the buttons from the right edge inwards, 16 pixels apart, which leaves gaps of 2. With a
// width of 1000, close is at 982, maximise at 966, minimise at 950 and about at 934. The mask
// reaches 6 pixels below the bar, so its lower rounding is cut off.
void CDlgTop::LayoutButtons() {
  const int w = width();
  int x = w - 18;
  for (CCxButton* button : {close_, maximise_, minimise_, about_}) {
    button->setGeometry(x, 5, kSmallButton, kSmallButton);
    x -= 16;
  }
  // Only the top corners are rounded.
  setMask(RoundRectRegion(0, 0, w, height() + 6, 6, 6));
}

void CDlgTop::LayoutTabs() {
  const int a = file_tab_->width();
  // Centres four tabs of equal width with three gaps of 6, hence the 18. For a width of 1000 and
  // tabs of 100, x0 is 291 and the tabs start at 291, 397, 503 and 609.
  const int x0 = (width() - 4 * a - 18) / 2;
  int i = 0;
  for (CCxButton* tab : {file_tab_, video_tab_, log_tab_, settings_}) {
    tab->move(x0 + i++ * (a + 6), 2);
  }
  // Lies in the gap between the log and settings tabs: in the same example the gap runs from 603
  // to 609 and the separator from 605 to 608.
  separator_ = RECT{x0 + 3 * a + 14, 0, x0 + 3 * a + 17, 51};
}

void CDlgTop::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  update();
  LayoutButtons();
  LayoutTabs();
}

void CDlgTop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  // The gradient covers the whole bar, so it must be drawn before the line and the separator.
  GradientFillVertical(&painter, RECT{0, 0, w, h}, kTopColor, kBottomColor);
  DrawLine(&painter, QPoint(0, h - 1), QPoint(w, h - 1), kBottomLine);
  DrawBmpFile(
      QString::fromStdString(platform::ProgramFolder()) + "Theme/play_ctrl_bar/ctrl_separator.jpg",
      separator_, &painter);
}

bool CDlgTop::FillsScreen() const {
  const QWidget* main = window();
  const QScreen* screen = main->screen() ? main->screen() : QApplication::primaryScreen();
  const QRect work = screen->availableGeometry();
  return main->width() >= work.width() && main->height() >= work.height();
}

void CDlgTop::mousePressEvent(QMouseEvent* e) {
  QWindow* handle = window()->windowHandle();
  // A maximised window stays where it is. Not every window system moves a
  // window for its program: the bar then follows the mouse itself.
  if (e->button() == Qt::LeftButton && handle && !FillsScreen() && !handle->startSystemMove()) {
    dragging_ = true;
    // With the press at (500, 310) and the window at (400, 300) the offset is (100, 10); a mouse
    // at (520, 330) then puts the window at (420, 320).
    drag_offset_ = e->globalPosition().toPoint() - window()->pos();
  }
  e->accept();
}

void CDlgTop::mouseMoveEvent(QMouseEvent* e) {
  // The button state is tested too, so a release the bar did not receive does not leave the window
  // following the mouse.
  if (dragging_ && (e->buttons() & Qt::LeftButton))
    window()->move(e->globalPosition().toPoint() - drag_offset_);
  e->accept();
}

void CDlgTop::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) dragging_ = false;
  e->accept();
}

void CDlgTop::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) ToggleMaximise();
}
