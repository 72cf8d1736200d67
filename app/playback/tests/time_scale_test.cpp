/*
 * Checks the time axis of the playback charts in two layers. CDrawTimeScale is tested alone first:
 * its zoom levels, the visible range within a day of 86400 seconds, and the mapping between pixels
 * and seconds, which needs a Draw() to learn the ruler. CurveBaseTest then shows a whole chart and
 * reaches its scale through wheel, click and posted slider messages; ProcessEvents() follows a
 * post so that the message is handled before the check.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include "app/playback/draw_time_scale.h"
#include "app/playback/wnd_curve_base.h"
#include "app/playback/wnd_slider_ex.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_message.h"
#include "tests/support/program_test_support.h"

namespace {

// Zooms in from 24H down to the level index.
void ZoomTo(CDrawTimeScale& scale, int level) {
  while (scale.GetLevel() > level) scale.ZoomIn();
}

TEST(TimeScaleTest, LevelsHaveTheirSpansNamesAndMajorIntervals) {
  struct Row {
    const char* name;
    int span, interval;
  };
  // The row index is the level: 0 is the closest view and 7 the whole day, so zooming in lowers
  // the level by one.
  const Row rows[] = {{"5M", 300, 60},      {"10M", 600, 60},    {"30M", 1800, 180},
                      {"1H", 3600, 360},    {"3H", 10800, 1200}, {"6H", 21600, 3600},
                      {"12H", 43200, 3600}, {"24H", 86400, 7200}};
  CDrawTimeScale scale;
  EXPECT_EQ(scale.GetLevelName(), "24H");
  EXPECT_EQ(scale.GetStart(), 0);
  EXPECT_EQ(scale.GetEnd(), 86400);
  ZoomTo(scale, 0);
  scale.ZoomIn();  // stays at 5M
  for (int level = 0; level < 8; ++level) {
    EXPECT_EQ(scale.GetLevelName(), rows[level].name);
    EXPECT_EQ(scale.GetMajorInterval(), rows[level].interval) << rows[level].name;
    EXPECT_DOUBLE_EQ(scale.GetEnd() - scale.GetStart(), rows[level].span) << rows[level].name;
    EXPECT_DOUBLE_EQ(scale.GetSpanRatio(), rows[level].span / 86400.0);
    scale.ZoomOut();
  }
  EXPECT_EQ(scale.GetLevelName(), "24H");
}

TEST(TimeScaleTest, RecentringKeepsTheRangeInsideTheDay) {
  struct Row {
    int cursor, level;
    double start, end;
  };
  // The range is centred on the cursor and then moved, not shortened, to fit the day: 86000 at 1H
  // would be 84200 to 87800 and becomes 82800 to 86400. 1800 at 1H fits exactly.
  const Row rows[] = {{100, 3, 0, 3600},   {86000, 3, 82800, 86400}, {36000, 2, 35100, 36900},
                      {120, 4, 0, 10800},  {1800, 3, 0, 3600},       {86400, 0, 86100, 86400},
                      {43200, 7, 0, 86400}};
  for (const Row& row : rows) {
    CDrawTimeScale scale;
    scale.SetCursor(row.cursor);
    ZoomTo(scale, row.level);
    EXPECT_EQ(scale.GetStart(), row.start) << row.cursor << " at level " << row.level;
    EXPECT_EQ(scale.GetEnd(), row.end) << row.cursor << " at level " << row.level;
  }
}

TEST(TimeScaleTest, ShiftAndScrollStopAtTheEdgesOfTheDay) {
  CDrawTimeScale scale;
  scale.ScrollRight();
  EXPECT_EQ(scale.GetStart(), 0) << "no scrolling at 24H";
  ZoomTo(scale, 3);
  scale.ScrollRight();
  // At 1H a scroll moves the range by 360 s, the same as the major interval of that level.
  EXPECT_EQ(scale.GetStart(), 360);
  EXPECT_EQ(scale.GetEnd(), 3960);
  scale.ScrollLeft();
  // The second scroll would start the range at -360; it stays at 0.
  scale.ScrollLeft();
  EXPECT_EQ(scale.GetStart(), 0);
  EXPECT_EQ(scale.GetEnd(), 3600);
  EXPECT_TRUE(scale.IsAtStart());
  scale.Shift(82000);
  // Shift() is relative and has moved the start to 82000. Three scrolls of 360 would reach 83080,
  // so the start stops at 86400 - 3600 = 82800.
  for (int i = 0; i < 3; ++i) scale.ScrollRight();
  EXPECT_EQ(scale.GetStart(), 82800);
  EXPECT_EQ(scale.GetEnd(), 86400);
  EXPECT_TRUE(scale.IsAtEnd());
  scale.ScrollToEnd(10000);
  // The given second becomes the end and the span is kept: 10000 - 3600 = 6400.
  EXPECT_EQ(scale.GetStart(), 6400);
  EXPECT_EQ(scale.GetEnd(), 10000);
}

TEST(TimeScaleTest, LevelFromDurationIsTheSmallestThatHoldsIt) {
  // Durations count in whole seconds: 300999 ms is 300 s and still fits 5M, while 301000 ms is one
  // second too long and takes 10M.
  const std::pair<double, const char*> rows[] = {
      {300000, "5M"},  {300999, "5M"},    {301000, "10M"},  {1200000, "30M"},
      {7200000, "3H"}, {43200000, "12H"}, {43201000, "24H"}};
  for (const auto& [ms, name] : rows) {
    CDrawTimeScale scale;
    scale.SetLevelFromDuration(1000, 1000 + ms);
    EXPECT_EQ(scale.GetLevelName(), name) << ms;
    EXPECT_EQ(scale.GetEnd(), 86400) << "the range waits for the cursor";
  }
  CDrawTimeScale scale;
  // A duration of zero gives the whole day, not the smallest level.
  scale.SetLevelFromDuration(5000, 5000);
  EXPECT_EQ(scale.GetLevelName(), "24H");
}

TEST(TimeScaleTest, PixelsFollowTheRulerOnceItIsKnown) {
  CDrawTimeScale scale;
  EXPECT_EQ(scale.XToTime(50), 0.0) << "no ruler yet";
  EXPECT_EQ(scale.CursorToX(), 0);
  scale.SetCursor(2800);
  ZoomTo(scale, 3);
  // Pins the start to 1000 so that the pixel sums below come out whole. Centring an hour on 2800
  // gives 1000 already, so the shift comes to 0.
  scale.Shift(1000 - static_cast<int>(scale.GetStart()));
  ASSERT_EQ(scale.GetStart(), 1000);
  // A ruler of 361 pixels: 360 pixels from its left to its last column.
  QImage image(500, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // 3600 s over 360 pixels is 10 s a pixel: x = 220 lies 180 pixels in, at 1000 + 1800 = 2800,
  // which is where the cursor stands.
  scale.Draw(&painter, RECT{40, 6, 401, 26});
  EXPECT_EQ(scale.XToTime(40), 1000);
  EXPECT_EQ(scale.XToTime(220), 2800);
  EXPECT_EQ(scale.CursorToX(), 220);
  int second = 0, step = 0, interval = 0;
  // The first multiple of 360 after 1000 is 1080, which is 80 s or 8 pixels from the left edge.
  EXPECT_EQ(scale.GetFirstMajorTick(&second, &step, &interval), 40 + 8);
  EXPECT_EQ(second, 1080);
  EXPECT_EQ(interval, 360);
  EXPECT_EQ(step, 36);
  // The major tick at 1080 s: 10 pixels up from the base line.
  EXPECT_EQ(PixelAt(image, 48, 20), MakeColorRef(123, 123, 123));
  // Three pixels further on, the white fill is untouched.
  EXPECT_EQ(PixelAt(image, 51, 20), 0xFFFFFFu);
}

TEST(TimeScaleTest, TextsOfSecondsAndTicks) {
  EXPECT_EQ(FormatSecondOfDay(0), "00:00:00");
  EXPECT_EQ(FormatSecondOfDay(45296), "12:34:56");
  EXPECT_EQ(FormatSecondOfDay(86400), "24:00:00");
  // Half a second short of the hour already reads 01:00, while 59 s past a full minute are cut.
  EXPECT_EQ(FormatTickLabel(3599.5), "01:00");
  EXPECT_EQ(FormatTickLabel(86400 + 59), "24:00") << "right-edge label of 82800..86400";
  EXPECT_EQ(FormatTickLabel(3600 + 59), "01:00") << "right-edge label of 0..3600";
}

// Gives each test its own chart, shown and with its events processed, so that the layout is
// settled before geometry is read.
class CurveBaseTest : public testing::Test {
 protected:
  void SetUp() override {
    chart.resize(640, 200);
    chart.show();
    ProcessEvents();
  }
  // The event hits (300, 100), inside the plot; a positive delta zooms in.
  void Wheel(int delta) {
    QWheelEvent e(QPointF(300, 100), chart.mapToGlobal(QPointF(300, 100)), QPoint(),
                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&chart, &e);
  }
  CWndCurveBase chart;
};

TEST_F(CurveBaseTest, LayoutFollowsTheMarginAndTheLaneSlider) {
  EXPECT_EQ(chart.PlotRect().left, 40);
  EXPECT_EQ(chart.PlotRect().right, 630);
  EXPECT_EQ(chart.DataRect().top, 30);
  EXPECT_EQ(chart.DataRect().bottom, 178);
  EXPECT_EQ(chart.TimeSlider()->geometry(), QRect(1, 188, 638, 10));
  chart.ShowLaneSlider(true);
  // The data area gives up 12 pixels, from 630 to 618; the slider takes the last 8 of them, 622 to
  // 630.
  EXPECT_EQ(chart.DataRect().right, 618);
  EXPECT_EQ(chart.LaneSlider()->geometry(), QRect(622, 26, 8, 152));
  chart.SetMargin(60);
  EXPECT_EQ(chart.RulerRect().left, 60);
}

TEST_F(CurveBaseTest, WheelZoomsAndTheLabelShowsEvenWhenTheLevelStays) {
  Wheel(120);
  EXPECT_EQ(chart.Scale().GetLevelName(), "12H");
  EXPECT_TRUE(chart.IsZoomLabelShown());
  // 12H is half the day, so the thumb fraction is 0.5. The slider position stands for the end of
  // the visible range, 43200, not for its start.
  EXPECT_DOUBLE_EQ(chart.TimeSlider()->GetThumbFraction(), 0.5);
  EXPECT_EQ(chart.TimeSlider()->GetPos(), 43200);
  // Six notches lead from 12H to 5M; the other two leave the level alone.
  for (int i = 0; i < 8; ++i) Wheel(120);
  EXPECT_EQ(chart.Scale().GetLevelName(), "5M");
  Wheel(-120);
  EXPECT_EQ(chart.Scale().GetLevelName(), "10M");
  // The label goes away later, so events have to keep running while the test waits.
  ASSERT_TRUE(PumpUntil([&] { return !chart.IsZoomLabelShown(); })) << "hidden after 500 ms";
}

TEST_F(CurveBaseTest, TimeSliderScrollsAndNearTheEndCountsAsTheEnd) {
  chart.SetCursorTime(3600);
  for (int i = 0; i < 4; ++i) chart.ZoomIn();  // 1H
  PostWindowMessage(&chart, UM_SLIDER_DRAG, CWndCurveBase::kTimeSliderId, 20000);
  ProcessEvents();
  EXPECT_EQ(chart.Scale().GetEnd(), 20000);
  // 85536 is 99 percent of 86400 and is taken as the end, so the range closes at 86400 instead of
  // 85536.
  PostWindowMessage(&chart, UM_SLIDER_STEP, CWndCurveBase::kTimeSliderId, 85536);
  ProcessEvents();
  EXPECT_EQ(chart.Scale().GetEnd(), 86400);
  EXPECT_EQ(chart.Scale().GetStart(), 82800);
}

TEST_F(CurveBaseTest, ClickMovesTheCursorUnderTheMouseWithoutMovingTheView) {
  for (int i = 0; i < 4; ++i) chart.ZoomIn();  // 1H over 0..3600
  QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(335, 100));
  // (335 - 40) of 589 ruler pixels over an hour.
  EXPECT_EQ(chart.Scale().GetCursor(), 1803);
  // 295 / 589 * 3600 = 1803.06, cut to 1803. Recentring on that cursor would have started the hour
  // at 3.
  EXPECT_EQ(chart.Scale().GetStart(), 0) << "the view stays where it was";
  EXPECT_EQ(chart.MarkerRect().left, 335 - 7);
  EXPECT_EQ(chart.CursorText(), "00:30:03");
  // x = 10 lies left of the margin of 40, so the click leaves the cursor alone.
  QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(10, 100));  // outside the plot
  EXPECT_EQ(chart.Scale().GetCursor(), 1803);
}

}  // namespace
