/*
 * Checks the axis mapping and the drawing helpers, sampling a small white canvas on both sides of
 * each edge.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/ui/draw_utils.h"
#include "app/ui/popup_draw.h"
#include "app/ui/tests/qt_app.h"

namespace {

TEST(DrawUtilsTest, ValueToAxisX) {
  const RECT axis{10, 0, 110, 20};
  // 50 is halfway through 0 to 100, and the axis is 100 wide from 10, so 10 + 50 = 60.
  EXPECT_EQ(ValueToAxisX(50, 0, 100, axis), 60);
  EXPECT_EQ(ValueToAxisX(0, 0, 100, axis), 10);
  // An empty range would mean dividing by zero. The result is then plain 0, not the axis's left
  // edge of 10.
  EXPECT_EQ(ValueToAxisX(5, 10, 10, axis), 0) << "empty range";
  EXPECT_EQ(ValueToAxisX(5, 0, 10, RECT{10, 0, 10, 20}), 0) << "empty rectangle";
}

TEST(DrawUtilsTest, RectanglesKeepTheirExclusiveEdges) {
  QImage canvas(20, 20, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  // The numbers are left, top, right and bottom, not a size: with right 8 and bottom 6 the last
  // painted pixel is (7, 5).
  FrameRectColor(0x0000FF, &painter, 2, 2, 8, 6);
  FillRectColor(&painter, RECT{10, 10, 12, 13}, 0x00FF00);
  DrawLine(&painter, QPoint(0, 18), QPoint(5, 18), 0xFF0000);
  painter.end();
  EXPECT_EQ(PixelAt(canvas, 2, 2), 0x0000FFu);
  EXPECT_EQ(PixelAt(canvas, 7, 5), 0x0000FFu);
  EXPECT_EQ(PixelAt(canvas, 8, 5), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(canvas, 4, 4), 0xFFFFFFu) << "hollow";
  EXPECT_EQ(PixelAt(canvas, 11, 12), 0x00FF00u);
  EXPECT_EQ(PixelAt(canvas, 12, 12), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(canvas, 11, 13), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(canvas, 4, 18), 0xFF0000u);
  EXPECT_EQ(PixelAt(canvas, 5, 18), 0xFFFFFFu) << "the end point is not drawn";
}

}  // namespace
