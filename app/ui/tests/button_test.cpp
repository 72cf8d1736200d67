/*
 * Renders buttons into images and reads pixels back to check which picture, text and size they
 * take in each state. The pictures are solid colours, so one sampled pixel tells which face was
 * painted. The tests change the state through synthetic mouse moves, setDown, setEnabled and the
 * checked field, then grab the button again to see the effect. No window is shown, and the click
 * test counts signals instead of pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "app/ui/cx_button.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/qt_convert.h"
#include "app/ui/tests/qt_app.h"

namespace {

// COLORREF keeps red in the low byte, so 0x0000FF is red, 0xFF0000 is blue and 0x00FFFF, red plus
// green, is yellow.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF;

// The member initialisers write the files, so a Faces object must exist before its paths are used.
// The white picture is larger than the coloured ones and is the background for the text tests.
struct Faces {
  QString red = WriteSolidPicture("face_red.png", 30, 20, kRed);
  QString green = WriteSolidPicture("face_green.png", 30, 20, kGreen);
  QString blue = WriteSolidPicture("face_blue.png", 30, 20, kBlue);
  QString yellow = WriteSolidPicture("face_yellow.png", 30, 20, kYellow);
  QString white = WriteSolidPicture("face_white.png", 60, 24, 0xFFFFFF);
};

COLORREF FaceColor(CCxButton& button) { return PixelAt(GrabImage(&button), 1, 1); }

// The event goes straight to the widget and is handled before the call returns. A point outside
// the widget is delivered too, which is how the tests leave a button. The held buttons go in as
// the state, while the button that caused the event stays NoButton, as Qt expects for a move.
void MoveMouse(QWidget* w, QPoint at, Qt::MouseButtons held) {
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

// Bounding box of the pixels darker than the face.
QRect InkBox(const QImage& image) {
  // A null QRect united with another gives the other, so the first dark pixel starts the box. With
  // no ink the box stays empty, which callers assert against before using it.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 200) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

TEST(ButtonTest, PicturesFollowTheStateAndDefaultsFillGaps) {
  Faces faces;
  CCxButton button;
  button.resize(100, 100);
  button.SetImages(faces.red, faces.green);
  EXPECT_EQ(button.size(), QSize(30, 20)) << "takes the normal picture's size";
  EXPECT_EQ(FaceColor(button), kRed);
  MoveMouse(&button, QPoint(5, 5), Qt::NoButton);
  EXPECT_TRUE(button.IsHovering());
  EXPECT_EQ(FaceColor(button), kGreen) << "hover falls back to the pressed picture";
  // x = 50 lies outside the 30 pixel wide button, so this move ends the hover.
  MoveMouse(&button, QPoint(50, 5), Qt::NoButton);
  EXPECT_FALSE(button.IsHovering());
  button.setDown(true);
  EXPECT_EQ(FaceColor(button), kGreen);
  button.setDown(false);
  button.setEnabled(false);
  EXPECT_EQ(FaceColor(button), kRed) << "disabled falls back to the normal picture";

  CCxButton themed;
  // The pressed picture is missing here, and the button drops the other three as well, including
  // the red normal one.
  themed.SetImages(faces.red, QString(), faces.blue, faces.yellow);
  EXPECT_EQ(themed.size(), QSize(80, 26)) << "the theme's default face";
  EXPECT_NE(FaceColor(themed), kRed);
}

TEST(ButtonTest, MissingPictureNeverShrinksTheButton) {
  CCxButton button;
  button.resize(70, 25);
  button.SetImages("/nonexistent/a.png", "/nonexistent/b.png");
  EXPECT_EQ(button.size(), QSize(70, 25));
}

TEST(ButtonTest, CheckedButtonShowsPressedOrHover) {
  Faces faces;
  CCxButton button;
  button.SetImages(faces.red, faces.green, faces.blue, faces.yellow);
  button.checked = true;
  EXPECT_EQ(FaceColor(button), kGreen);
  button.setEnabled(false);
  EXPECT_EQ(FaceColor(button), kGreen) << "never the disabled picture";
  button.setEnabled(true);
  MoveMouse(&button, QPoint(5, 5), Qt::NoButton);
  EXPECT_EQ(FaceColor(button), kBlue);
}

TEST(ButtonTest, MovingWithTheLeftButtonHeldKeepsTheHoverState) {
  Faces faces;
  CCxButton button;
  button.SetImages(faces.red, faces.green, faces.blue, faces.yellow);
  // While the left button is held, a move neither starts nor ends hovering: (5, 5) is inside but
  // does not turn it on, and (80, 5) below is outside but does not turn it off.
  MoveMouse(&button, QPoint(5, 5), Qt::LeftButton);
  EXPECT_FALSE(button.IsHovering());
  MoveMouse(&button, QPoint(5, 5), Qt::NoButton);
  ASSERT_TRUE(button.IsHovering());
  MoveMouse(&button, QPoint(80, 5), Qt::LeftButton);
  EXPECT_TRUE(button.IsHovering());
}

TEST(ButtonTest, DisabledTextIsGrey) {
  Faces faces;
  CCxButton button;
  button.SetImages(faces.white, faces.white);
  button.SetText("HHH");
  button.bold = true;  // wide stems have fully covered pixels
  button.setEnabled(false);
  const QImage image = GrabImage(&button);
  ASSERT_FALSE(InkBox(image).isEmpty());
  // Fully covered glyph pixels carry the text colour itself.
  COLORREF darkest = 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // ToQColor puts the COLORREF into Qt's channel order, so both sides are compared on the same
      // grey scale.
      if (qGray(image.pixel(x, y)) < qGray(ToQColor(darkest).rgb())) darkest = PixelAt(image, x, y);
    }
  }
  EXPECT_EQ(darkest, 0x7F7F7Fu);
}

TEST(ButtonTest, TextButtonCentresItsCaptionOrTheGivenText) {
  Faces faces;
  CCxTextButton ok;
  ok.setText("OK");
  ok.SetImages(faces.white, faces.white);
  const QRect ok_ink = InkBox(GrabImage(&ok));
  ASSERT_FALSE(ok_ink.isEmpty());
  // The picture is 60 by 24, so the ink should centre near (30, 12). The tolerance allows for
  // glyph shapes that differ between fonts.
  EXPECT_NEAR(ok_ink.center().x(), ok.width() / 2, 2);
  EXPECT_NEAR(ok_ink.center().y(), ok.height() / 2, 3);

  CCxTextButton other;
  other.setText("OK");
  other.SetImages(faces.white, faces.white);
  // The text given through SetText wins over the caption from setText, so the ink must be wider
  // than that of "OK".
  other.SetText("Cancel");
  EXPECT_GT(InkBox(GrabImage(&other)).width(), ok_ink.width());
}

TEST(ButtonTest, ClickReachesTheOwner) {
  CCxButton button;
  button.resize(30, 20);
  int clicks = 0;
  QObject::connect(&button, &CCxButton::clicked, [&] { ++clicks; });
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
