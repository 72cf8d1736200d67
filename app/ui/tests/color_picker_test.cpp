/*
 * Tests the colour grid's cell arithmetic and then whole mouse gestures on the picker that opens
 * it. A press on the picker opens the palette, and the moves and the release after it go to the
 * palette. Releasing on a cell or over another window sets the picker's colour and closes the
 * palette, and clicked is emitted if the colour changed. The gesture tests call ProcessEvents
 * before they read the outcome.
 */
#include "app/ui/color_picker.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/color_palette.h"
#include "app/ui/tests/qt_app.h"

namespace {

// The window owns the picker and the line edit as its children, so the raw pointers need no delete
// and are valid as long as the window is.
class ColorPickerTest : public testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 100);
    window.move(50, 50);
    picker = new CColorPicker(&window);
    picker->setGeometry(10, 10, 40, 22);
    text = new QLineEdit(&window);
    text->setGeometry(60, 10, 80, 22);
    picker->linked_text = text;
    window.show();
    // The tests compare screen positions, so the window must be on the screen first. A failed
    // assertion here keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override { ProcessEvents(); }

  // Makes a plain click: the press goes to the picker and the release to the palette, at the same
  // screen point. With the palette in its usual place, 21 pixels below the picker's top, (5, 5)
  // becomes (5, -16) in palette coordinates, which is no cell, so the palette stays open.
  CColorPalette* Open() {
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(picker->Palette(), Qt::LeftButton, {},
                        picker->Palette()->mapFromGlobal(picker->mapToGlobal(QPoint(5, 5))));
    return picker->Palette();
  }

  QWidget window;
  CColorPicker* picker = nullptr;
  QLineEdit* text = nullptr;
};

TEST(ColorPaletteTest, GreysAndWebColours) {
  // The arguments are column, then row: (7, 0) is the cell that CellIndexAt numbers 7 below. Index
  // 19 is the first cell of the second row, so a row has 19 cells.
  EXPECT_EQ(CColorPalette::CellColor(0, 0), 0xFFFFFFu);
  EXPECT_EQ(CColorPalette::CellColor(0, 10), 0x171717u);
  EXPECT_EQ(CColorPalette::CellColor(7, 0), 0x000033u);  // RGB(51, 0, 0)
  EXPECT_EQ(CColorPalette::CellColor(1, 5), 0xFF0000u);  // blue 255
  EXPECT_EQ(CColorPalette::CellColor(18, 11), 0xFFFFFFu);
  EXPECT_EQ(CColorPalette::CellIndexAt(QPoint(72, 4)), 7);
  EXPECT_EQ(CColorPalette::CellIndexAt(QPoint(79, 4)), -1) << "grid line";
  EXPECT_EQ(CColorPalette::CellIndexAt(QPoint(5, 15)), 19);
}

TEST_F(ColorPickerTest, ClickLeavesThePaletteOpenAndACellClickTakesItsColour) {
  QSignalSpy changed(picker, &CColorPicker::clicked);
  CColorPalette* palette = Open();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(picker->IsPaletteOpen()) << "a click without moving leaves it open";
  EXPECT_EQ(palette->GetCurrentColor(), 0x0000FFu) << "starts with the picker's colour";
  // The palette overlaps the picker's bottom pixel row: the picker is 22 high and the palette
  // starts at 21.
  EXPECT_EQ(palette->pos(), picker->mapToGlobal(QPoint(0, picker->height() - 1)));

  const QImage image = GrabImage(palette);
  EXPECT_EQ(PixelAt(image, 72, 4), 0x000033u);
  EXPECT_EQ(PixelAt(image, 79, 4), 0u);
  EXPECT_EQ(PixelAt(image, 100, 146), 0xD4D0C8u);
  EXPECT_EQ(PixelAt(image, 20, 133), 0x0000FFu) << "the swatch";

  QTest::mouseMove(palette, QPoint(72, 4));
  EXPECT_EQ(palette->GetCurrentColor(), 0x000033u);
  QTest::mouseMove(palette, QPoint(100, 140));
  EXPECT_EQ(palette->GetCurrentColor(), 0x0000FFu) << "the strip shows the starting colour";
  QTest::mouseMove(palette, QPoint(72, 4));
  QTest::mousePress(palette, Qt::LeftButton, {}, QPoint(72, 4));
  QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(72, 4));
  ProcessEvents();
  EXPECT_FALSE(picker->IsPaletteOpen());
  EXPECT_EQ(picker->GetColor(), 0x000033u);
  EXPECT_EQ(changed.count(), 1);
  // The linked text is in RRGGBB order, the reverse of COLORREF, so 0x000033 reads "330000".
  EXPECT_EQ(text->text(), "330000");
}

TEST_F(ColorPickerTest, DragOntoACellOrTheScreenAndRelease) {
  QSignalSpy changed(picker, &CColorPicker::clicked);
  // Unlike Open, this sends no release at the press point, so press, drag and release form one
  // gesture that opens the palette and picks a cell.
  QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(5, 5));
  CColorPalette* palette = picker->Palette();
  ASSERT_NE(palette, nullptr);
  QTest::mouseMove(palette, QPoint(72, 4));
  QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(72, 4));
  ProcessEvents();
  EXPECT_EQ(picker->GetColor(), 0x000033u);
  EXPECT_EQ(changed.count(), 1);

  // The eyedropper: a green window elsewhere on the screen.
  QWidget green;
  green.setAutoFillBackground(true);
  green.setPalette(QPalette(Qt::green));
  // The point (430, 330) used below is the centre of this window and lies clear of the fixture's
  // window.
  green.setGeometry(400, 300, 60, 60);
  green.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&green));
  QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(5, 5));
  palette = picker->Palette();
  ASSERT_NE(palette, nullptr);
  // TrackMouse takes a screen position, while the release needs one local to the palette, hence
  // the mapping on the next line.
  palette->TrackMouse(QPoint(430, 330));
  QTest::mouseRelease(palette, Qt::LeftButton, {}, palette->mapFromGlobal(QPoint(430, 330)));
  ProcessEvents();
  EXPECT_EQ(picker->GetColor(), 0x00FF00u);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(ColorPickerTest, SameColourPostsNoChange) {
  // Set before the spy is attached, so that only signals from the gesture are counted. The cell
  // clicked below has this same colour.
  picker->SetColor(0x000033);
  QSignalSpy changed(picker, &CColorPicker::clicked);
  CColorPalette* palette = Open();
  ASSERT_NE(palette, nullptr);
  QTest::mousePress(palette, Qt::LeftButton, {}, QPoint(72, 4));
  QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(72, 4));
  ProcessEvents();
  EXPECT_FALSE(picker->IsPaletteOpen());
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(ColorPickerTest, PaletteOpensFullyOnTheScreenNearItsEdges) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  window.move(screen.right() - 60, screen.bottom() - 60);
  ProcessEvents();
  CColorPalette* palette = Open();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(screen.contains(palette->frameGeometry())) << palette->frameGeometry().x();
  // QRect::right() is the last column inside, so one is added to get the edge: on a screen 1920
  // wide starting at 0, right() is 1919 and the palette starts at 1920 - kWidth.
  EXPECT_EQ(palette->x(), screen.right() + 1 - CColorPalette::kWidth);
  EXPECT_EQ(palette->y(), picker->mapToGlobal(QPoint(0, picker->height() - 1)).y() - 151);
}

}  // namespace
