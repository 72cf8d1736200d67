// Video cells: fitting the drawing surface, the cell menu and the zoom drag
// with the selection drawn onto the picture.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "app/core/setting.h"
#include "app/ui/qt_convert.h"
#include "app/ui/tests/qt_app.h"
#include "app/video/video_cell_host.h"
#include "app/video/wnd_video.h"
#include "platform/core/profile_file.h"

namespace {

// Tests CWndVideo cells against a fake page that records every command it receives and answers
// queries from plain flags. A cell takes its aspect, layout and version from the shared settings
// and sends its actions to the host, so a test sets both, acts on the cell and reads the host's
// records. A zoom drag starts in view pixels, is scaled to picture pixels and ends as a rectangle
// in the host's list. The fixture resets version and aspect, because they outlive a test.
class FakeCellHost : public CVideoCellHost {
 public:
  void SelectCell(int index) override { selected.push_back(index); }
  void ToggleMaximise(int index) override { maximised.push_back(index); }
  void SetLayoutMode(int mode) override { modes.push_back(mode); }
  void RefitCells() override { ++refits; }
  bool IsOpen() const override { return open; }
  void ToggleMirror(int index) override { mirrors.push_back(index); }
  void ToggleMirrorAll() override { ++mirrorAll; }
  // Gives the same answer for every channel; the cell's index plays no part.
  bool IsMirrored(int) const override { return mirrored; }
  // Fixed at false, so the entry that mirrors all channels is never ticked in the menu tests.
  bool AllMirrored() const override { return false; }
  void ToggleZoom(int index, const RECT& rect) override { zooms.push_back({index, rect}); }
  void OpenSettings() override { ++settings; }
  void ToggleFullScreen() override { ++fullScreens; }
  bool IsFullScreen() const override { return fullScreen; }
  const CCxImg* BackgroundImage() const override { return nullptr; }

  // Commands that carry a value keep it in order of arrival, so comparing a list checks count,
  // order and value together.
  std::vector<int> selected, maximised, modes, mirrors;
  std::vector<std::pair<int, RECT>> zooms;
  int refits = 0, mirrorAll = 0, settings = 0, fullScreens = 0;
  // The answers the cell gets; a test may change them between two menus of the same cell.
  bool open = false, mirrored = false, fullScreen = false;
};

void SetVersion(int version) {
  platform::WriteProfileString(CSetting::GetInstance()->GetConfigPath(), "PRODUCT", "VERSION",
                               std::to_string(version));
}

class CellTest : public testing::Test {
 protected:
  void SetUp() override { SetVersion(1); }
  void TearDown() override {
    SetVersion(1);
    CSetting::GetInstance()->SetFilmMode(1);
  }
  FakeCellHost host;
};

// Right and bottom lie one past the last pixel, unlike QRect's own: a 396 x 298 surface at (2, 2)
// gives {2, 2, 398, 300}.
RECT Geometry(const QWidget* w) { return ToRect(w->geometry()); }

struct FitCase {
  int filmMode;
  int pictureWidth, pictureHeight;
  RECT expected;
};

// Ratios are width over height times 100. At 122 the picture is narrower than the area's 133, so
// the height limits it: 298 * 1.22 is about 364 wide, with 16 left free on either side. The fixed
// 16:9 mode cuts 222.75 down to 222 where the picture's own ratio rounds it up to 223, hence the
// bottoms 262 and 263.
TEST_F(CellTest, FitsTheSurfaceByTheAspectSetting) {
  // A 400 x 300 cell: the area is 396 x 298 at (2, 2), its ratio 133.
  const FitCase cases[] = {
      {1, 352, 288, {2, 2, 398, 300}},
      {0, 352, 288, {18, 2, 382, 300}},   // picture ratio 122: full height
      {0, 1280, 720, {2, 40, 398, 263}},  // ratio 178: full width, 222.75 rounds up
      {7, 352, 288, {18, 2, 382, 300}},   // unknown modes keep the picture's ratio
      {2, 352, 288, {2, 40, 398, 262}},   // 16:9
      {3, 352, 288, {2, 3, 398, 300}},    // 4:3
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "FILMMODE " << c.filmMode << ", " << c.pictureWidth);
    CSetting::GetInstance()->SetFilmMode(c.filmMode);
    CWndVideo cell(nullptr, &host, 0);
    cell.resize(400, 300);
    cell.SetPictureSize(c.pictureWidth, c.pictureHeight);
    // Compared edge by edge, so that a failure names the edge that is off.
    const RECT got = Geometry(cell.View());
    EXPECT_EQ(got.left, c.expected.left);
    EXPECT_EQ(got.top, c.expected.top);
    EXPECT_EQ(got.right, c.expected.right);
    EXPECT_EQ(got.bottom, c.expected.bottom);
  }
}

// A picture or an area without width has no ratio to fit, and the result then has a right edge of
// 0. The cell must not apply such an empty result to its surface.
TEST_F(CellTest, PictureRatioNeedsAPictureAndAnArea) {
  EXPECT_EQ(PictureRatioRect(RECT{2, 2, 398, 300}, 0, 288).right, 0);
  EXPECT_EQ(PictureRatioRect(RECT{2, 2, 2, 300}, 352, 288).right, 0);
  CSetting::GetInstance()->SetFilmMode(0);
  CWndVideo cell(nullptr, &host, 0);
  cell.resize(400, 300);
  const RECT before = Geometry(cell.View());
  cell.SetPictureSize(0, 0);  // the engine has not said yet: the surface stays
  EXPECT_EQ(Geometry(cell.View()).right, before.right);
}

struct MenuEntry {
  int command;
  bool checked;
};

// The menu owns its actions and dies with this function, so commands and ticks are copied out. A
// separator is recorded as 0.
std::vector<MenuEntry> Entries(const CWndVideo& cell) {
  QMenu menu;
  cell.BuildMenu(menu);
  std::vector<MenuEntry> entries;
  for (const QAction* action : menu.actions())
    entries.push_back({action->isSeparator() ? 0 : action->data().toInt(), action->isChecked()});
  return entries;
}

std::vector<int> Commands(const std::vector<MenuEntry>& entries) {
  std::vector<int> commands;
  for (const MenuEntry& e : entries) commands.push_back(e.command);
  return commands;
}

// Without an open group the two mirror commands and their separator are missing. Version 3
// replaces the four aspect entries by 32779 alone.
TEST_F(CellTest, MenuOffersMirroringOnlyWithAGroupAndOneAspectInVersion3) {
  CWndVideo cell(nullptr, &host, 4);
  CSetting::GetInstance()->SetFilmMode(2);
  CSetting::GetInstance()->SetLayoutMode(81);
  EXPECT_EQ(Commands(Entries(cell)), (std::vector<int>{32771, 32775, 32772, 32773, 0, 32778, 32779,
                                                       32784, 32785, 0, 32774, 32783}));
  host.open = true;
  host.mirrored = true;
  const std::vector<MenuEntry> open = Entries(cell);
  EXPECT_EQ(Commands(open), (std::vector<int>{32771, 32775, 32772, 32773, 0, 32778, 32779, 32784,
                                              32785, 0, 32780, 32781, 0, 32774, 32783}));
  // Checked: the stored layout, the aspect and this channel's mirror.
  std::vector<int> checked;
  for (const MenuEntry& e : open)
    if (e.checked) checked.push_back(e.command);
  // Layout 81 ticks 32775, aspect 2 ticks 32784, and the host's flag ticks 32780.
  EXPECT_EQ(checked, (std::vector<int>{32775, 32784, 32780}));

  // The cell was built under version 1, so the version has to be read whenever a menu is built.
  SetVersion(3);
  EXPECT_EQ(Commands(Entries(cell)), (std::vector<int>{32771, 32775, 32772, 32773, 0, 32779, 0,
                                                       32780, 32781, 0, 32774, 32783}));
}

// No group is open here, yet the mirror commands arrive: leaving them out is the menu's task, and
// OnMenuCommand does not check again.
TEST_F(CellTest, MenuCommandsReachThePage) {
  CWndVideo cell(nullptr, &host, 3);
  QMenu menu;
  // Set before the menu is built, because the last entry's text is chosen then.
  host.fullScreen = true;
  cell.BuildMenu(menu);
  EXPECT_EQ(menu.actions().back()->text(), "Leave full screen");
  for (int command : {32771, 32775, 32772, 32773, 32780, 32781, 32774, 32783})
    cell.OnMenuCommand(command);
  EXPECT_EQ(host.modes, (std::vector<int>{10, 81, 20, 30}));
  EXPECT_EQ(host.mirrors, std::vector<int>{3});
  EXPECT_EQ(host.mirrorAll, 1);
  EXPECT_EQ(host.settings, 1);
  EXPECT_EQ(host.fullScreens, 1);
  // An aspect command is stored in the settings first and then has the page refit its cells. The
  // exact count of 1 also shows that none of the eight commands before it caused a refit.
  cell.OnMenuCommand(32785);
  EXPECT_EQ(CSetting::GetInstance()->GetFilmMode(), 3);
  EXPECT_EQ(host.refits, 1);
}

// The surface as the engine sees it: 200 x 100 pixels for a 400 x 300 picture.
class ZoomTest : public CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    CSetting::GetInstance()->SetFilmMode(1);
    cell.resize(204, 102);
    cell.SetPictureSize(400, 300);
    cell.show();
    // Aspect 1 fills the area: 204 - 4 by 102 - 2. The coordinates in the tests below rest on this
    // size, so a mismatch stops the test here.
    ASSERT_EQ(cell.View()->size(), QSize(200, 100));
  }
  // Positions are in view pixels. Without the release the selection stays alive and can be drawn.
  void Drag(QPoint from, QPoint to, bool release = true) {
    QTest::mousePress(cell.View(), Qt::LeftButton, {}, from);
    QTest::mouseMove(cell.View(), to);
    if (release) QTest::mouseRelease(cell.View(), Qt::LeftButton, {}, to);
  }
  QImage Drawn(bool mirrored) {
    PaintContext context(QImage(400, 300, QImage::Format_RGB32));
    // A new QImage has undefined pixels; on black, whatever is not black was drawn by the view.
    context.picture().fill(Qt::black);
    cell.View()->DrawZoomSelection(&context, 400, 300, mirrored);
    // Drawing has to be finished before the image is copied out.
    context.painter().end();
    return context.picture();
  }
  // The host sits in the base class, so it is built before the cell and destroyed after it.
  CWndVideo cell{nullptr, &host, 2};
};

// Dragged up and to the left, so the corners must be swapped into order first. Then x is doubled
// and y tripled: 10..110 becomes 20..220, and 10..60 becomes 30..180. The press also selects the
// cell, once.
TEST_F(ZoomTest, DragIsScaledToPictureCoordinates) {
  Drag({110, 60}, {10, 10});
  ASSERT_EQ(host.zooms.size(), 1u);
  EXPECT_EQ(host.zooms[0].first, 2);
  const RECT r = host.zooms[0].second;
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
            (std::vector<int>{20, 30, 220, 180}));
  EXPECT_EQ(host.selected, std::vector<int>{2});
  EXPECT_FALSE(cell.View()->HasSelection());
}

// One short side is enough to drop the drag: the first is 4 wide, the second 3 high.
TEST_F(ZoomTest, ShortDragsZoomNothing) {
  Drag({10, 10}, {14, 60});
  Drag({10, 10}, {60, 13});
  EXPECT_TRUE(host.zooms.empty());
}

// The selection covers x 20..220 and y 30..180 with the far edges excluded, so its right line is
// at 219. Only the outline is drawn; the point (100, 100) inside stays black.
TEST_F(ZoomTest, SelectionIsDrawnOnThePictureMirroredWithTheChannel) {
  Drag({10, 10}, {110, 60}, false);
  const QImage plain = Drawn(false);
  EXPECT_EQ(PixelAt(plain, 20, 100), 0x0000FFu);
  EXPECT_EQ(PixelAt(plain, 219, 100), 0x0000FFu);
  EXPECT_EQ(PixelAt(plain, 100, 30), 0x0000FFu);
  EXPECT_EQ(PixelAt(plain, 100, 100), 0u);
  // Mirrored: x 20..220 becomes 180..380.
  const QImage mirrored = Drawn(true);
  EXPECT_EQ(PixelAt(mirrored, 180, 100), 0x0000FFu);
  EXPECT_EQ(PixelAt(mirrored, 379, 100), 0x0000FFu);
  EXPECT_EQ(PixelAt(mirrored, 20, 100), 0u);
  // Not while the channel is zoomed.
  cell.View()->AllowZoomSelection(false);
  EXPECT_EQ(PixelAt(Drawn(false), 20, 100), 0u);
  // Ends the drag held since the start of the test, so no button stays pressed.
  QTest::mouseRelease(cell.View(), Qt::LeftButton, {}, {110, 60});
}

// The view is opaque and unmasked, so that a picture reaches the window in
// one copy: its rounded corners are painted black like the cell around it,
// and the cell's own corners take the page's colour.
TEST_F(ZoomTest, PicturesFillTheViewAndTheRoundedCornersArePainted) {
  // With this attribute Qt does not clear the background before painting, so the view has to paint
  // every pixel itself.
  EXPECT_TRUE(cell.View()->testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_TRUE(cell.View()->mask().isEmpty());
  EXPECT_TRUE(cell.mask().isEmpty());
  // A picture of an earlier, narrower size leaves the rest black.
  QImage picture(150, 100, QImage::Format_RGB32);
  picture.fill(Qt::white);
  cell.View()->present(picture);
  const QImage view = cell.View()->grab().toImage();
  for (const QPoint corner : {QPoint(0, 0), QPoint(0, 99), QPoint(199, 0), QPoint(199, 99)})
    EXPECT_EQ(PixelAt(view, corner.x(), corner.y()), 0u) << corner.x() << "," << corner.y();
  // The rounding takes a single pixel: the direct neighbours of the corner already show the
  // picture.
  EXPECT_EQ(PixelAt(view, 1, 0), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(view, 0, 1), 0xFFFFFFu);
  // The picture is placed at the left edge unscaled: column 149 is its last, and 150 is already
  // black.
  EXPECT_EQ(PixelAt(view, 149, 50), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(view, 150, 50), 0u);
  const QImage whole = cell.grab().toImage();
  EXPECT_EQ(PixelAt(whole, 0, 0), CWndVideo::kPageColor);
  EXPECT_EQ(PixelAt(whole, 203, 101), CWndVideo::kPageColor);
}

}  // namespace
