/*
 * Checks a popup dialog through what it shows and does: the frame, title bar and bottom strip as
 * pixels, dragging, closing, the caption, and the row layout of buttons. The popup tests share a
 * fixture that shows a fresh 300 x 200 popup for each test. Pixel checks grab a widget into an
 * image first, while drag checks send mouse events and compare window positions. The layout test
 * works on plain widgets and needs no popup.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "app/ui/cx_button.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dlg_popup_base.h"
#include "app/ui/popup_draw.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/wnd_popo_title.h"

namespace {

// Channel distance small enough for one step of a gradient.
bool Near(COLORREF a, COLORREF b, int tolerance = 3) {
  for (int shift = 0; shift < 24; shift += 8) {
    // The channels are cast to int before the subtraction, as an unsigned difference would wrap
    // below zero.
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

class PopupTest : public testing::Test {
 protected:
  void SetUp() override {
    popup.resize(300, 200);
    popup.move(100, 100);
    popup.show();
    // A fatal failure in SetUp keeps the test body from running on a window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  }
  CDlgPopupBase popup;
};

TEST_F(PopupTest, ChromeLiesAtItsCoordinates) {
  // A frame of one pixel per side leaves 300 - 2 = 298 for the width. The strip is 10 high and
  // ends above the frame: 200 - 1 - 10 = 189.
  EXPECT_EQ(popup.TitleBar()->geometry(), QRect(1, 1, 298, 30));
  EXPECT_EQ(popup.BottomStrip()->geometry(), QRect(1, 189, 298, 10));
  const QImage image = GrabImage(&popup);
  const COLORREF frame = 0x7F7F7F;
  EXPECT_EQ(PixelAt(image, 0, 100), frame);
  EXPECT_EQ(PixelAt(image, 299, 100), frame);
  EXPECT_EQ(PixelAt(image, 150, 0), frame);
  EXPECT_EQ(PixelAt(image, 150, 199), frame);
  // The title takes rows 1 to 30 and the strip 189 to 198, so 31 and 188 are the first and last
  // body rows.
  for (int y : {31, 100, 188}) EXPECT_EQ(PixelAt(image, 150, y), 0xFFFFFFu) << y;
  EXPECT_EQ(PixelAt(image, 1, 100), 0xFFFFFFu);
  // Title: title colour 0 at the top fading to title colour 1.
  EXPECT_TRUE(Near(PixelAt(image, 150, 1), 0xB4B4B4));
  EXPECT_TRUE(Near(PixelAt(image, 150, 30), 0xFFFFFF, 6));
  // Strip: the other way round.
  EXPECT_TRUE(Near(PixelAt(image, 150, 189), 0xFFFFFF, 6));
  // The tolerance is wider because the strip covers the same colour span in 10 rows: about 75 / 10
  // = 7.5 per row, against 75 / 30 = 2.5 in the title.
  EXPECT_TRUE(Near(PixelAt(image, 150, 198), 0xB4B4B4, 12));
}

TEST_F(PopupTest, CloseButtonSitsAtTheRightOfTheTitleWithItsPictureSize) {
  CCxButton* close = popup.TitleBar()->CloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->geometry(), QRect(298 - 25, 4, 20, 22));
  EXPECT_EQ(popup.BottomStrip()->CloseButton(), nullptr);
}

TEST_F(PopupTest, DraggedByBodyAndTitleButNotByAControl) {
  auto* button = new CCxTextButton(&popup);
  button->setGeometry(20, 60, 80, 26);
  button->show();

  const QPoint start = popup.pos();
  QTest::mousePress(&popup, Qt::LeftButton, {}, QPoint(150, 100));
  QTest::mouseMove(&popup, QPoint(170, 130));
  QTest::mouseRelease(&popup, Qt::LeftButton, {}, QPoint(170, 130));
  EXPECT_EQ(popup.pos(), start + QPoint(20, 30));

  const QPoint after_body = popup.pos();
  QTest::mousePress(popup.TitleBar(), Qt::LeftButton, {}, QPoint(50, 10));
  // The move goes to the popup, so the title position is mapped to popup coordinates. From (50,
  // 10) to (40, 15) is the offset (-10, 5) expected below.
  QTest::mouseMove(&popup, popup.TitleBar()->mapTo(&popup, QPoint(40, 15)));
  QTest::mouseRelease(&popup, Qt::LeftButton);
  EXPECT_EQ(popup.pos(), after_body + QPoint(-10, 5));

  const QPoint after_title = popup.pos();
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(&popup, QPoint(200, 150));
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(popup.pos(), after_title);
}

TEST_F(PopupTest, CloseButtonEndsAModalPopupAsCancel) {
  // exec() blocks, so the click is queued beforehand and runs inside its event loop.
  QTimer::singleShot(0, &popup, [this] { popup.TitleBar()->CloseButton()->click(); });
  EXPECT_EQ(popup.exec(), QDialog::Rejected);
  EXPECT_FALSE(popup.isVisible());
}

TEST_F(PopupTest, CaptionIsDrawnOnlyWhenThereIsText) {
  // Each row of the gradient is one colour unless text crosses it.
  auto rows_plain = [](const QImage& bar) {
    // The sampled columns end well before the close button, which starts at 273 and would break up
    // the rows.
    for (int y = 4; y < 26; ++y) {
      for (int x = 10; x < 198; ++x) {
        if (bar.pixel(x, y) != bar.pixel(10, y)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(rows_plain(GrabImage(popup.TitleBar())));
  popup.setWindowTitle("Settings");
  EXPECT_FALSE(rows_plain(GrabImage(popup.TitleBar())));
}

TEST(LayoutTest, ButtonRowIsCentredAboveTheBottomEdge) {
  QWidget parent;
  parent.resize(300, 120);
  // Declared after the parent, the children are destroyed first and leave it, so it never deletes
  // objects on the stack.
  QWidget a(&parent), b(&parent), c(&parent);
  for (QWidget* w : {&a, &b, &c}) w->setGeometry(0, 0, 75, 23);
  LayoutButtonRow(&parent, {&a, &b, &c});
  // Three buttons and two gaps of 15 take 3 * 75 + 2 * 15 = 255. Half of the remaining 45 is 22 in
  // whole pixels, and each next button starts 75 + 15 = 90 further right.
  EXPECT_EQ(a.geometry(), QRect(22, 120 - 12 - 23, 75, 23));
  EXPECT_EQ(b.x(), 112);
  EXPECT_EQ(c.x(), 202);

  QWidget d(&parent), e(&parent);
  d.setGeometry(5, 6, 150, 23);
  e.setGeometry(7, 8, 150, 23);
  // Two buttons and a gap need 2 * 150 + 15 = 315, more than the 300 there are.
  LayoutButtonRow(&parent, {&d, &e});  // margin -15: nothing moves
  EXPECT_EQ(d.pos(), QPoint(5, 6));
  EXPECT_EQ(e.pos(), QPoint(7, 8));
}

}  // namespace
