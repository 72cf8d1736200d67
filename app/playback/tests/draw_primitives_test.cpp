/*
 * Checks the three drawing helpers of the charts, colour spans, curve and pulse, by painting them
 * on a white picture and reading single pixels. The ranges and plot sizes are chosen so that
 * seconds and values turn into whole pixels, which lets the expected places be worked out by hand.
 * Each painter is ended before the pixels are read.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "app/playback/draw_color_cell.h"
#include "app/playback/draw_curve.h"
#include "app/playback/draw_pulse.h"
#include "app/ui/tests/qt_app.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// A COLORREF keeps red in its lowest byte.
constexpr COLORREF kRed = 0x0000FF;

QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The columns of row y that hold the colour, as [first, last].
std::pair<int, int> ColumnsOf(const QImage& image, int y, COLORREF colour) {
  // Stays -1, -1 when the row doesn't hold the colour. A gap between first and last is not
  // noticed.
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x) {
    if (PixelAt(image, x, y) != colour) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

TEST(ColorCellTest, SpansKeepStartOrderLaterEqualStartsLast) {
  CDrawColorCell cell;
  // Two spans start at 10: colour 2 was added before colour 4 and must stay in front of it.
  for (auto [start, colour] : {std::pair{50, 1u}, {10, 2u}, {30, 3u}, {10, 4u}}) {
    cell.AddSpan(ColorSpan{start, start + 5, colour});
  }
  std::vector<COLORREF> order;
  for (const ColorSpan& s : cell.Spans()) order.push_back(s.colour);
  EXPECT_EQ(order, (std::vector<COLORREF>{2, 4, 3, 1}));
  cell.Clear();
  EXPECT_TRUE(cell.IsEmpty());
}

TEST(ColorCellTest, SpansLandOnTheirPixelsAndAreCutAtTheVisibleStart) {
  CDrawColorCell cell;
  cell.SetRange(0, 3600);
  cell.AddSpan(ColorSpan{1800, 2160, kRed});
  QImage image = Canvas(500, 20);
  {
    QPainter p(&image);
    // 3600 seconds on the 360 pixels from 100 to 460 make 10 seconds a pixel. Second 1800 falls on
    // x 280 and 2160 on 316, which is no longer painted. The two -1 ask for the whole range.
    cell.Draw(&p, 100, 0, 460, 20, -1, -1);
  }
  EXPECT_EQ(ColumnsOf(image, 10, kRed), std::make_pair(280, 315));

  // from 1000 to 2000 over the range 0..3600 (10 s a pixel).
  struct Row {
    int start, end, first, last;
  };
  // The picture is not stretched to the part shown: second 1000 stays at x 200 and 2000 at x 300.
  // A span that begins before 1000 is cut at both ends; one that begins inside is painted to its
  // own end, so 2500 reaches up to x 350.
  const Row rows[] = {{500, 1500, 200, 249},   // begins at 1000
                      {900, 2500, 200, 299},   // cut at both ends
                      {1500, 2500, 250, 349},  // not cut at 2000
                      {2100, 2200, -1, -1}};   // after the end
  for (const Row& row : rows) {
    CDrawColorCell one;
    one.SetRange(0, 3600);
    one.AddSpan(ColorSpan{row.start, row.end, kRed});
    QImage lane = Canvas(500, 20);
    QPainter p(&lane);
    one.Draw(&p, 100, 0, 460, 20, 1000, 2000);
    p.end();
    EXPECT_EQ(ColumnsOf(lane, 10, kRed), std::make_pair(row.first, row.last)) << row.start;
  }
}

TEST(CurveTest, GridRowsFromTheBottomAndNoneAtTheTop) {
  CDrawCurve curve;
  curve.SetXRange(0, 100);
  curve.SetYRange(0, 100);
  QImage image = Canvas(200, 130);
  QPainter p(&image);
  // Plot 100 pixels high from y 10 to 110.
  EXPECT_FALSE(curve.Draw(&p, 60, 10, 160, 110, -1, 100)) << "no point, no dot";
  p.end();
  // A value is one pixel high here, so the grid lines lie 20 apart, from value 0 at y 110 to 80 at
  // y 30.
  for (int y : {110, 90, 70, 50, 30}) {
    EXPECT_EQ(PixelAt(image, 100, y), kChartGridColour) << y;
  }
  // Value 100 would be the next line, at the top edge, and is left out.
  EXPECT_EQ(PixelAt(image, 100, 10), kWhite);
  EXPECT_EQ(PixelAt(image, 100, 100), kWhite);
  EXPECT_EQ(PixelAt(image, 60, 40), kChartGridColour) << "value axis";
}

TEST(CurveTest, PointsAreJoinedAndTheLastGetsTheDot) {
  CDrawCurve curve;
  curve.SetXRange(0, 100);
  curve.SetYRange(0, 100);
  curve.AddPoint(CurvePoint{10, 0});
  curve.AddPoint(CurvePoint{50, 50});
  curve.AddPoint(CurvePoint{90, 100});  // after "to"
  QImage image = Canvas(200, 130);
  QPainter p(&image);
  EXPECT_TRUE(curve.Draw(&p, 60, 10, 160, 110, -1, 60));
  p.end();
  // Time 50 is x 60 + 50 and value 50 is y 110 - 50. The dot goes to the last point up to "to",
  // not to the last one added.
  EXPECT_EQ(PixelAt(image, 110, 60), kChartDotColour) << "dot at (50, 50)";
  EXPECT_EQ(PixelAt(image, 90, 85), kChartSignalColour) << "half way from (10, 0)";
  EXPECT_EQ(PixelAt(image, 140, 40), kWhite) << "nothing after to";

  // Takes the value first and then the time, the other way round from CurvePoint, and puts the
  // point between times 10 and 50.
  curve.InsertPoint(7, 30);
  EXPECT_EQ(curve.Points()[1].time, 30);
  // A point exactly at the given time is kept, so 10 and 30 remain.
  curve.RemoveAfter(30);
  EXPECT_EQ(curve.GetCount(), 2);
}

TEST(PulseTest, LevelsHoldFromThePreviousSampleAndEdgesRiseAtIt) {
  CDrawPulse pulse;
  pulse.SetRange(0, 100);
  // Second t lies at x 50 + t. State 0 is drawn at y 24 and state 1 at y 6, 9 pixels either side
  // of the middle.
  for (auto [state, time] : {std::pair{0, 10}, {0, 20}, {1, 30}}) {
    pulse.AddSample(PulseSample{state, time, 0});
  }
  QImage image = Canvas(200, 40);
  QPainter p(&image);
  // A lane 30 pixels high: middle 15, amplitude 9.
  EXPECT_TRUE(pulse.Draw(&p, -1, -1, 50, 0, 150, 30));
  p.end();
  const COLORREF blue = kChartSignalColour;
  // Second 2 comes before the first sample at 10, whose level is carried back to the left edge.
  EXPECT_EQ(PixelAt(image, 52, 24), blue) << "low from the left edge";
  EXPECT_EQ(PixelAt(image, 65, 24), blue);
  EXPECT_EQ(PixelAt(image, 70, 15), blue) << "the rise at second 20";
  EXPECT_EQ(PixelAt(image, 75, 6), blue) << "high up to second 30";
  EXPECT_EQ(PixelAt(image, 65, 6), kWhite);
  EXPECT_EQ(PixelAt(image, 75, 24), kWhite);
  // The dot marks the last sample, second 30, at its high level.
  EXPECT_EQ(PixelAt(image, 80, 6), kChartDotColour);
  int dots = 0;
  for (int x = 100; x < 130; ++x) dots += PixelAt(image, x, 15) == kChartGridColour;
  EXPECT_GT(dots, 5) << "dotted middle line";
  // An upper limit as well, since a solid line would colour all 30 columns.
  EXPECT_LT(dots, 25);

  QImage empty = Canvas(200, 40);
  QPainter q(&empty);
  // The last sample is at 30, before the part shown begins at 40, so there is no dot either.
  EXPECT_FALSE(pulse.Draw(&q, 40, 90, 50, 0, 150, 30)) << "no sample inside from..to";
  q.end();
  EXPECT_EQ(PixelAt(empty, 80, 6), kWhite);
  // The sample at second 20 itself is kept.
  pulse.RemoveAfter(20);
  EXPECT_EQ(pulse.Samples().size(), 2u);
}

}  // namespace
