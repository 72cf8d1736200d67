/*
 * Drives the playback sliders with synthetic mouse and wheel events and checks the position, the
 * thumb geometry and the messages that reach the notify window. The messages are posted, so a test
 * runs ProcessEvents() before it reads the MessageSink. Geometry tests resize the widget first,
 * because the thumb and the mapping from pixels depend on its size.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "app/playback/wnd_picker_slider.h"
#include "app/playback/wnd_slider_ex.h"
#include "app/ui/tests/qt_app.h"

namespace {

// Delivers the event synchronously, so the position can be checked right after the call. Qt counts
// 120 as one usual wheel notch; a negative delta moves the slider forward.
void Wheel(QWidget* w, int delta) {
  QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

TEST(SliderTest, RangePositionAndThumbFractionAreKeptInBounds) {
  CWndPickerSlider s;
  s.SetRange(50);
  s.SetPos(80);
  EXPECT_EQ(s.GetPos(), 50);
  s.SetPos(-3);
  EXPECT_EQ(s.GetPos(), 0);
  s.SetPos(20);
  s.SetRange(0);  // ignored
  s.SetRange(-4);
  EXPECT_EQ(s.GetMax(), 50);
  s.SetRange(10);  // the position is left as it is
  EXPECT_EQ(s.GetPos(), 20);

  // The fraction is held between 0.01 and 0.99: 1.0 becomes 0.99, -2 becomes 0.01, and 0.5 passes
  // unchanged.
  const std::pair<double, double> fractions[] = {
      {1.0, 0.99}, {0.0, 0.01}, {0.00001, 0.01}, {0.5, 0.5}, {-2, 0.01}};
  for (const auto& [given, kept] : fractions) {
    s.SetThumbFraction(given);
    EXPECT_DOUBLE_EQ(s.GetThumbFraction(), kept) << given;
  }
}

TEST(SliderTest, ThumbHasItsMinimumLengthAndStaysInsideTheTrack) {
  CWndPickerSlider s;
  s.resize(400, 10);
  s.SetThumbFraction(0.01);
  EXPECT_EQ(s.ThumbSize(), QSize(20, 10));
  s.SetThumbFraction(0.5);
  EXPECT_EQ(s.ThumbSize(), QSize(198, 10));
  s.SetRange(100);
  s.SetPos(100);
  // The thumb is 198 long on a track of 400, so at the maximum it covers 202 to 400.
  EXPECT_EQ(s.ThumbRect().right, 400);
  EXPECT_EQ(s.ThumbRect().left, 202);
  s.SetPos(0);
  EXPECT_EQ(s.ThumbRect().left, 0);

  CWndPickerSlider v;
  v.SetVertical(true);
  v.resize(8, 200);
  v.SetThumbFraction(0.1);
  // A tenth of 200 would be 20; the vertical thumb is held at 50.
  EXPECT_EQ(v.ThumbSize(), QSize(8, 50));
  v.SetPos(100);
  EXPECT_EQ(v.ThumbRect().bottom, 200) << "moved up to end at the bottom";
}

TEST(SliderTest, PositionFromPointCountsTheThumbNearTheEnd) {
  CWndPickerSlider s;
  s.resize(100, 10);
  s.SetRange(1000);
  s.SetThumbFraction(0.22);  // 20 pixels
  EXPECT_EQ(s.PositionFromPoint(QPoint(0, 5)), 0);
  EXPECT_EQ(s.PositionFromPoint(QPoint(50, 5)), 500);
  // Half the thumb is 10 pixels: 89 + 10 = 99 stays short of the width and maps in proportion,
  // while 90 + 10 = 100 snaps to the maximum.
  EXPECT_EQ(s.PositionFromPoint(QPoint(89, 5)), 890);
  EXPECT_EQ(s.PositionFromPoint(QPoint(90, 5)), 1000) << "x + thumb / 2 reaches the end";
  EXPECT_EQ(s.PositionFromPoint(QPoint(-20, 5)), 0);
  CWndPickerSlider empty;
  // A slider without any width has no proportion to work out; 0 is expected.
  empty.resize(0, 0);
  EXPECT_EQ(empty.PositionFromPoint(QPoint(3, 3)), 0);
}

TEST(SliderTest, WheelStepsByTwoPercentAndStopsAtTheEnds) {
  MessageSink sink;
  CWndPickerSlider s(nullptr, 2012);
  s.resize(300, 10);
  s.SetNotifyWnd(&sink);
  s.SetRange(86400);
  s.SetPos(10000);
  // The step is 1729, one more than two percent of 86400: 10000 + 1729 = 11729, and two steps back
  // give 8271.
  Wheel(&s, -120);
  EXPECT_EQ(s.GetPos(), 11729);
  Wheel(&s, 120);
  Wheel(&s, 120);
  EXPECT_EQ(s.GetPos(), 8271);
  s.SetPos(1000);
  // 1000 - 1729 is below 0, and 86000 + 1729 further down is above 86400. Such a step is dropped
  // whole, not shortened to the end, and posts nothing, so five notches leave three messages.
  Wheel(&s, 120);  // would pass the start
  EXPECT_EQ(s.GetPos(), 1000);
  s.SetPos(86000);
  Wheel(&s, -120);
  EXPECT_EQ(s.GetPos(), 86000);
  ProcessEvents();
  ASSERT_EQ(sink.messages.size(), 3u);
  EXPECT_EQ(sink.messages[0].msg, UM_SLIDER_STEP);
  EXPECT_EQ(sink.messages[0].wParam, 2012u);
  EXPECT_EQ(sink.messages[0].lParam, 11729);
  EXPECT_EQ(sink.messages[2].lParam, 8271);
}

TEST(SliderTest, ClickStepsDragFollowsReleasePostsNothing) {
  MessageSink sink;
  CWndPickerSlider s(nullptr, 7);
  s.resize(200, 10);
  s.SetNotifyWnd(&sink);
  s.SetRange(200);
  s.SetThumbFraction(0.01);
  s.show();
  QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(50, 5));
  QTest::mouseMove(&s, QPoint(60, 5));
  QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(60, 5));
  QTest::mouseMove(&s, QPoint(120, 5));  // not dragging any more
  ProcessEvents();
  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[0].msg, UM_SLIDER_STEP);
  // Range and width are both 200, so one pixel is one position. The press jumps to 50 as a step,
  // and the move to 60 arrives as a drag.
  EXPECT_EQ(sink.messages[0].lParam, 50);
  EXPECT_EQ(sink.messages[1].msg, UM_SLIDER_DRAG);
  EXPECT_EQ(sink.messages[1].lParam, 60);
  EXPECT_EQ(sink.messages[1].wParam, 7u);
  EXPECT_EQ(s.GetPos(), 60);
}

TEST(SliderTest, PlainSliderPaintsTrackAndThumbSkinnedOneNeedsAllPictures) {
  CWndPickerSlider plain;
  plain.resize(100, 12);
  plain.SetThumbFraction(0.5);
  const QImage shot = plain.grab().toImage();
  EXPECT_EQ(PixelAt(shot, 90, 6), 0xF2F2F2u);
  EXPECT_EQ(PixelAt(shot, 20, 6), 0xE9DAC3u);

  CWndSliderEx skinned;
  skinned.resize(100, 12);
  skinned.SetBackgroundImages("/nonexistent/a.jpg", "/nonexistent/b.jpg", "/nonexistent/c.jpg");
  QImage before(100, 12, QImage::Format_RGB32);
  before.fill(Qt::magenta);
  // DrawChildren leaves out the window background, so magenta that survives shows that the paint
  // event drew no track.
  skinned.render(&before, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(before.pixelColor(90, 6), QColor(Qt::magenta)) << "no track without its pictures";
}

}  // namespace
