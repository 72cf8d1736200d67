/*
 * Tests two image classes, one made through CreateImage and CCxImg. They treat a bad file
 * differently: the first reports success and becomes an empty image of size 0, while the second
 * returns false and stays invalid. Both draw through a QPainter onto a white canvas, where a pixel
 * still white was not painted.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include "app/ui/cx_img.h"
#include "app/ui/img_gdi_plus.h"
#include "app/ui/tests/qt_app.h"

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;

// A new QImage has undefined pixels, so the fill is needed before any check for untouched white.
QImage Canvas(int w, int h) {
  QImage canvas(w, h, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  return canvas;
}

TEST(ImageTest, FactoryMakesOnlyTypeOne) {
  EXPECT_EQ(CreateImage(0), nullptr);
  EXPECT_EQ(CreateImage(2), nullptr);
  EXPECT_NE(CreateImage(1), nullptr);
}

TEST(ImageTest, MissingFileStillGivesAnEmptyImageThatDrawsNothing) {
  auto image = CreateImage(1);
  EXPECT_FALSE(image->IsLoaded());
  EXPECT_FALSE(image->DrawAt(nullptr, 0, 0, 1, 1, 0));
  EXPECT_TRUE(image->LoadFile("/nonexistent/face.png"));
  // Being loaded does not mean that a picture was read. The zero size and type tell the two cases
  // apart.
  EXPECT_TRUE(image->IsLoaded());
  EXPECT_EQ(image->GetWidth(), 0);
  EXPECT_EQ(image->GetHeight(), 0);
  EXPECT_EQ(image->GetType(), 0);
  QImage canvas = Canvas(10, 10);
  QPainter painter(&canvas);
  image->Draw(&painter, RECT{0, 0, 10, 10});
  painter.end();
  EXPECT_EQ(PixelAt(canvas, 5, 5), kWhite);
}

TEST(ImageTest, DrawAtKeepsNaturalSizeForMinusOne) {
  auto image = CreateImage(1);
  ASSERT_TRUE(image->LoadFile(WriteSolidPicture("red4x3.png", 4, 3, kRed)));
  EXPECT_EQ(image->GetType(), 1);
  QImage canvas = Canvas(120, 40);
  QPainter painter(&canvas);
  // -1 keeps the picture's own width or height, so 4 by 3 at (10, 20) covers x 10 to 13 and y 20
  // to 22.
  EXPECT_TRUE(image->DrawAt(&painter, 10, 20, -1, -1, 0));
  painter.end();
  EXPECT_EQ(PixelAt(canvas, 10, 20), kRed);
  EXPECT_EQ(PixelAt(canvas, 13, 22), kRed);
  EXPECT_EQ(PixelAt(canvas, 14, 20), kWhite);
  EXPECT_EQ(PixelAt(canvas, 10, 23), kWhite);
  EXPECT_EQ(PixelAt(canvas, 9, 20), kWhite);

  QImage wide = Canvas(120, 40);
  QPainter wide_painter(&wide);
  // Each side is handled by itself: the width stretches to 100 while the height stays 3 and does
  // not scale along.
  image->DrawAt(&wide_painter, 0, 0, 100, -1, 0);
  wide_painter.end();
  EXPECT_EQ(PixelAt(wide, 99, 2), kRed);
  EXPECT_EQ(PixelAt(wide, 100, 0), kWhite);
  EXPECT_EQ(PixelAt(wide, 0, 3), kWhite);
}

TEST(ImageTest, LoadMemoryCopiesTheBytes) {
  QByteArray bytes;
  {
    QFile file(WriteSolidPicture("mem.png", 6, 5, kRed));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bytes = file.readAll();
  }
  auto image = CreateImage(1);
  ASSERT_TRUE(image->LoadMemory(bytes.constData(), bytes.size(), 0));
  // Wipes the caller's buffer after the load. The size read next must still be that of the
  // picture.
  bytes.fill('\0');
  EXPECT_EQ(image->GetWidth(), 6);
  EXPECT_EQ(image->GetHeight(), 5);
}

TEST(CxImgTest, LoadRefusesWhatItCannotHold) {
  CCxImg image;
  EXPECT_FALSE(image.Load(""));
  EXPECT_FALSE(image.Load("/nonexistent/photo.jpg"));
  // Writes a real picture to get a usable path; the block below then replaces its content with
  // text, so the file exists but cannot be decoded.
  const QString junk = WriteSolidPicture("junk.jpg", 1, 1, 0);
  {
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a picture");
  }
  EXPECT_FALSE(image.Load(junk));
  EXPECT_FALSE(image.IsValid());
  QImage canvas = Canvas(4, 4);
  QPainter painter(&canvas);
  EXPECT_EQ(image.Draw(&painter, RECT{0, 0, 4, 4}), 0);
}

TEST(CxImgTest, FormatComesFromTheContent) {
  CCxImg image;
  // A PNG under a name that says otherwise.
  ASSERT_TRUE(image.Load(WriteSolidPicture("photo.dat", 2, 2, kRed)));
  QImage canvas = Canvas(8, 8);
  QPainter painter(&canvas);
  // Draw returns 1 when it painted and 0 when there is no image. The 2 by 2 picture is stretched
  // over the whole rectangle, so the far corner is red too.
  EXPECT_EQ(image.Draw(&painter, RECT{0, 0, 8, 8}), 1);
  painter.end();
  EXPECT_EQ(PixelAt(canvas, 7, 7), kRed);
  image.Free();
  EXPECT_FALSE(image.IsValid());
}

}  // namespace
