/*
 * Tests a frame that keeps a native window inside a grey border, and a cell that shows a picture
 * file or a caption. The cell holds a path, and its pixels are checked by grabbing it after each
 * change. Its clicks are posted as window messages to a target, so the click test runs
 * ProcessEvents before it looks at what the sink received.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/ui/qt_convert.h"
#include "app/ui/qt_native_window.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/wnd_frame.h"
#include "app/ui/wnd_img.h"

namespace {

constexpr COLORREF kGrey = 0xF2F2F2;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;

TEST(FrameTest, InnerWindowLeavesOneThenThreePixelsOfGreyBorder) {
  CWndFrame frame;
  frame.resize(200, 100);
  frame.show();
  CQtNativeWindow* inner = frame.GetInnerWindow();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->parentWidget(), &frame);
  EXPECT_FALSE(inner->isHidden());
  // The inner window covers columns 1 to 196 of the frame's 0 to 199, which leaves one grey column
  // on the left and three on the right. Rows work the same way: 1 to 96 of 0 to 99.
  EXPECT_EQ(inner->geometry(), QRect(1, 1, 196, 96));
  const HWND host = inner;  // what the map library is given
  EXPECT_EQ(host->clientRect().right, 196);

  const QImage image = GrabImage(&frame);
  for (const QPoint p : {QPoint(0, 0), QPoint(199, 99), QPoint(198, 50), QPoint(100, 98)})
    EXPECT_EQ(PixelAt(image, p.x(), p.y()), kGrey) << p.x() << "," << p.y();
}

TEST(ImgTest, PictureIsStretchedAndAMissingFileKeepsIt) {
  CWndImg cell;
  cell.resize(40, 30);
  EXPECT_FALSE(cell.HasImage());
  EXPECT_EQ(PixelAt(GrabImage(&cell), 20, 15), kBlack);

  const QString red = WriteSolidPicture("cell.bmp", 4, 3, kRed, "BMP");
  EXPECT_TRUE(cell.SetImage(red));
  // A refused path returns false and leaves the earlier one in place, as does the empty path
  // below.
  EXPECT_FALSE(cell.SetImage(red + ".missing"));
  EXPECT_FALSE(cell.SetImage(""));
  EXPECT_EQ(cell.ImagePath(), red);
  QImage image = GrabImage(&cell);
  EXPECT_EQ(PixelAt(image, 0, 0), kRed);
  EXPECT_EQ(PixelAt(image, 39, 29), kRed);

  // The file is read at each paint.
  WriteSolidPicture("cell.bmp", 4, 3, kBlue, "BMP");
  // The path has not changed, only the file behind it, so a cell that had kept the decoded picture
  // would still be red here.
  EXPECT_EQ(PixelAt(GrabImage(&cell), 20, 15), kBlue);

  cell.ClearImage();
  EXPECT_FALSE(cell.HasImage());
  EXPECT_EQ(PixelAt(GrabImage(&cell), 20, 15), kBlack);
}

TEST(ImgTest, CaptionIsCentredInWhiteOnBlack) {
  CWndImg cell;
  cell.resize(120, 80);
  cell.SetCaption("AB");
  const QImage image = GrabImage(&cell);
  // The bounds start inverted so that the first white pixel sets all four. If none is found, right
  // stays -1 and left 120, and the assertion after the loop fails.
  int left = 120, right = -1, top = 80, bottom = -1;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const COLORREF c = PixelAt(image, x, y);
      if (c != kWhite) {
        // A pixel blended from white and black has equal channels, so unequal ones would mean
        // coloured text or subpixel rendering.
        EXPECT_EQ(ColorRefRed(c), ColorRefGreen(c)) << "grey antialiasing only";
        continue;
      }
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  ASSERT_GE(right, left) << "no caption drawn";
  EXPECT_NEAR((left + right) / 2.0, 60, 3);
  EXPECT_NEAR((top + bottom) / 2.0, 40, 4);
  EXPECT_EQ(PixelAt(image, 2, 2), kBlack);
}

TEST(ImgTest, ClicksPostTheIndexOnlyToASetTarget) {
  MessageSink owner;
  CWndImg cell;
  cell.resize(40, 30);
  cell.index = 7;
  QTest::mouseClick(&cell, Qt::LeftButton);
  QTest::mouseDClick(&cell, Qt::LeftButton);
  ProcessEvents();
  // No target has been set yet, so neither gesture posts anything.
  EXPECT_TRUE(owner.messages.empty());

  cell.click_target = &owner;
  cell.click_message = WM_USER + 11;
  cell.dblclk_target = &owner;
  cell.dblclk_message = WM_USER + 12;
  // The right click posts nothing, so the three gestures leave two messages. The cell's index
  // travels in wParam.
  QTest::mouseClick(&cell, Qt::RightButton);
  QTest::mouseClick(&cell, Qt::LeftButton);
  QTest::mouseDClick(&cell, Qt::LeftButton);
  ProcessEvents();
  ASSERT_EQ(owner.messages.size(), 2u);
  EXPECT_EQ(owner.messages[0].msg, WM_USER + 11);
  EXPECT_EQ(owner.messages[0].wParam, 7u);
  EXPECT_EQ(owner.messages[0].lParam, 0);
  EXPECT_EQ(owner.messages[1].msg, WM_USER + 12);
}

}  // namespace
