/*
 * Drives the picker, a strip of picture items that scrolls either way, and the manager that puts a
 * slider beside it. Pickers are shown at fixed sizes so that offsets and rectangles can be checked
 * to the pixel. User input goes in as Qt mouse and wheel events. Notifications are posted rather
 * than sent, so a test has to run ProcessEvents() before it looks into its MessageSink. The
 * manager receives the picker's and the slider's messages, keeps the two in step and passes a
 * double click on to its own owner.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "app/playback/playback_messages.h"
#include "app/playback/wnd_picker.h"
#include "app/playback/wnd_picker_manager.h"
#include "app/playback/wnd_picker_slider.h"
#include "app/ui/qt_convert.h"
#include "app/ui/shell_messages.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_message.h"

namespace {

// Items are added first and laid out by a single Rebuild(). The value of each item equals its
// index.
void Fill(CWndPicker& picker, int n, const QString& image = {}) {
  for (int i = 0; i < n; ++i) picker.AddItem({image, QString("Item %1").arg(i), i, 0});
  picker.Rebuild();
}

// A shown picker, horizontal 300 x 100 (item area 252 wide) or vertical
// 108 x 400 (item area 352 high), arrows hidden.
std::unique_ptr<CWndPicker> MakePicker(bool vertical, int items) {
  auto picker = std::make_unique<CWndPicker>();
  // Hiding the arrows does not give their room to the items: 24 pixels stay free at each end, so
  // 300 leaves 252 and 400 leaves 352.
  picker->HideArrows();
  if (vertical) picker->SetVertical();
  picker->resize(vertical ? QSize(108, 400) : QSize(300, 100));
  picker->show();
  Fill(*picker, items);
  return picker;
}

// A delta of 120 is one notch of a usual wheel. Negative values move towards the end of the strip.
void Wheel(QWidget* w, int delta) {
  QWheelEvent e(QPointF(50, 50), w->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

void Post(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  PostWindowMessage(target, msg, wParam, lParam);
  ProcessEvents();
}

TEST(PickerTest, ItemsKeepTheVideoShapeAlongBothDirections) {
  // Across, the text takes 16 of 100 pixels and the picture 84, so 16:9 makes it 149 wide and the
  // item 151 with a pixel on each side. Ten items with nine gaps of 1 make 1519. Down, a width of
  // 106 gives a height of 59, an item of 75 and, with 29 gaps of 2, a strip of 30 * 75 + 58 =
  // 2308.
  struct Case {
    bool vertical;
    int items;
    RECT area;
    QSize item;
    RECT image, text;
    QSize strip;
  } cases[] = {
      {false, 10, {24, 0, 276, 100}, {151, 100}, {1, 0, 150, 84}, {1, 84, 150, 100}, {1519, 100}},
      {true, 30, {0, 24, 108, 376}, {108, 75}, {1, 0, 107, 59}, {1, 59, 107, 75}, {108, 2308}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertical);
    auto picker = MakePicker(c.vertical, c.items);
    EXPECT_EQ(picker->GetItemArea(), c.area);
    EXPECT_EQ(picker->GetItemSize(), c.item);
    EXPECT_EQ(picker->GetImageRect(), c.image);
    EXPECT_EQ(picker->GetTextRect(), c.text);
    EXPECT_EQ(picker->GetStripSize(), c.strip);
  }
}

TEST(PickerTest, ScrollingIsClampedAndAStripThatFitsStays) {
  auto picker = MakePicker(false, 10);  // strip 1519, area 252
  picker->ScrollTo(-5);
  EXPECT_EQ(picker->GetOffset(), 0);
  picker->ScrollTo(5000);
  // The furthest offset puts the strip's end at the end of the area: 1519 - 252.
  EXPECT_EQ(picker->GetOffset(), 1267);
  picker->ScrollBy(-7);
  EXPECT_EQ(picker->GetOffset(), 1260);

  // Three items need 3 * 75 + 2 * 2 = 229 of the 352 pixels, so there is nothing to scroll and the
  // visible fraction is held at 1.
  auto fits = MakePicker(true, 3);
  fits->ScrollTo(50);
  Wheel(fits.get(), -120);
  EXPECT_EQ(fits->GetOffset(), 0);
  EXPECT_DOUBLE_EQ(fits->GetVisibleFraction(), 1.0);
}

TEST(PickerTest, EnsureVisibleScrollsTheLeastAndClampsTheIndex) {
  auto picker = MakePicker(false, 10);
  picker->EnsureVisible(5);  // 760 .. 911 into view
  // Items start every 152 pixels, so item 5 ends at 760 + 151 = 911, and 911 - 252 brings just
  // that end into view.
  EXPECT_EQ(picker->GetOffset(), 659);
  picker->EnsureVisible(5);  // already in view
  EXPECT_EQ(picker->GetOffset(), 659);
  picker->EnsureVisible(4);  // partly in view: its start comes into view
  EXPECT_EQ(picker->GetOffset(), 608);
  picker->EnsureVisible(0);
  EXPECT_EQ(picker->GetOffset(), 0);
  // Index 100 is taken as the last item, 9, whose end is the end of the strip.
  picker->EnsureVisible(100);
  EXPECT_EQ(picker->GetOffset(), 1267);

  auto vertical = MakePicker(true, 30);
  vertical->EnsureVisible(10);  // 770 .. 845
  EXPECT_EQ(vertical->GetOffset(), 845 - 352);
}

// The wheel scrolls 40 pixels; the scroll message names the first and the
// last visible item, measured along the strip in both directions.
TEST(PickerTest, WheelScrollsAndReportsTheVisibleItems) {
  struct Case {
    bool vertical;
    int items;
    double fraction;
    uintptr_t first;
    intptr_t last;
  } cases[] = {
      {false, 10, 252.0 / 151 / 10, 0, (40 + 252) / 151},
      {true, 30, 352.0 / 77 / 30, 0, (40 + 352) / 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertical);
    MessageSink owner;
    auto picker = MakePicker(c.vertical, c.items);
    picker->SetNotifyWnd(&owner);
    EXPECT_DOUBLE_EQ(picker->GetVisibleFraction(), c.fraction);
    Wheel(picker.get(), -120);
    EXPECT_EQ(picker->GetOffset(), 40);
    // A delta of zero must neither scroll nor post, so a single message is expected below.
    Wheel(picker.get(), 0);
    ProcessEvents();
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].msg, UM_PICKER_SCROLL);
    EXPECT_EQ(owner.messages[0].wParam, c.first);
    EXPECT_EQ(owner.messages[0].lParam, c.last);
    Wheel(picker.get(), 120);
    EXPECT_EQ(picker->GetOffset(), 0);
  }
}

TEST(PickerTest, SelectionPostsOnlyRealChanges) {
  MessageSink owner;
  auto picker = MakePicker(false, 10);
  picker->SetNotifyWnd(&owner);
  // Only the first 3 changes anything: the second repeats it, and -2 and 10 lie outside the items
  // 0 to 9 and are ignored.
  for (int index : {3, 3, -2, 10}) picker->SetSelected(index);
  EXPECT_EQ(picker->GetSelected(), 3);
  EXPECT_EQ(picker->GetOffset(), 0) << "selecting does not scroll";

  // No item marked is no choice of the user's: nothing is posted.
  picker->SetSelected(CWndPicker::kNoItem);
  EXPECT_EQ(picker->GetSelected(), CWndPicker::kNoItem);

  // A press picks the item under it and scrolls it into view.
  QTest::mouseClick(picker.get(), Qt::LeftButton, {}, QPoint(250, 50));
  EXPECT_EQ(picker->GetSelected(), 1);
  EXPECT_EQ(picker->GetOffset(), 152 + 151 - 252);
  ProcessEvents();
  ASSERT_EQ(owner.messages.size(), 2u);
  EXPECT_EQ(owner.messages[0].msg, UM_PICKER_SELCHANGE);
  EXPECT_EQ(owner.messages[0].wParam, 3u);
  EXPECT_EQ(owner.messages[1].wParam, 1u);

  // Below the last item of a vertical picker nothing is picked.
  MessageSink other;
  auto vertical = MakePicker(true, 3);
  vertical->SetNotifyWnd(&other);
  // Three items end at 24 + 229 = 253, so a press at 300 hits none and the selection stays on the
  // first item, where it starts.
  QTest::mouseClick(vertical.get(), Qt::LeftButton, {}, QPoint(50, 300));
  EXPECT_EQ(vertical->GetSelected(), 0);
  ProcessEvents();
  EXPECT_TRUE(other.messages.empty());
}

TEST(PickerTest, HeldArrowScrollsUntilReleased) {
  MessageSink owner;
  CWndPicker picker;
  picker.SetNotifyWnd(&owner);
  picker.resize(300, 100);
  picker.show();
  Fill(picker, 10);
  // The arrows are not hidden in this test, and 290 lies in the last 24 pixels, on the arrow
  // towards the end.
  QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(290, 50));
  EXPECT_TRUE(QTest::qWaitFor([&] { return picker.GetOffset() >= 40; }, 60000));
  QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(290, 50));
  // Read after the release, since the timer may have moved the strip further since the wait ended.
  const int offset = picker.GetOffset();
  QTest::qWait(50);
  EXPECT_EQ(picker.GetOffset(), offset) << "the timer stopped";
  ProcessEvents();
  // One message for the whole hold: it is posted when the scrolling ends and not at each step.
  ASSERT_EQ(owner.messages.size(), 1u);
  EXPECT_EQ(owner.messages[0].msg, UM_PICKER_SCROLL);
  EXPECT_EQ(owner.messages[0].wParam, static_cast<uintptr_t>(offset / 151));

  // The previous arrow runs back to the start and stops there by itself.
  QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(5, 50));
  // The button is still down, so this second message can only come from the strip reaching its
  // start.
  EXPECT_TRUE(QTest::qWaitFor([&] { return owner.messages.size() == 2; }, 60000));
  EXPECT_EQ(picker.GetOffset(), 0);
  QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(5, 50));
}

TEST(PickerTest, StripShowsPicturesAndFramesTheSelectedItem) {
  const QString blue = WriteSolidPicture("item.png", 16, 9, 0xFF0000);
  CWndPicker picker;
  picker.HideArrows();
  // The area of 552 pixels holds the whole strip of 3 * 151 + 2 = 455, so nothing is scrolled and
  // a cell stands on screen at 24 plus its place on the strip.
  picker.resize(600, 100);
  picker.show();
  for (int i = 0; i < 3; ++i) picker.AddItem({blue, "x", i, 0});
  picker.Rebuild();
  picker.SetSelected(1);
  const int cell1 = 24 + 152;  // the second cell's left edge on screen
  QImage image = GrabImage(&picker);
  EXPECT_EQ(PixelAt(image, 24 + 20, 40), 0xFF0000u) << "the picture";
  EXPECT_EQ(PixelAt(image, cell1, 50), CWndPicker::kSelectedFrame);
  EXPECT_EQ(PixelAt(image, 24, 50), CWndPicker::kHoverFrame) << "the first item";
  EXPECT_EQ(PixelAt(image, 24 + 2 * 152, 50), CWndPicker::kCellFrame);
  EXPECT_EQ(PixelAt(image, 5, 50), CWndPicker::kBackground) << "hidden arrow";

  // Emptied, the strip is not shown; rebuilt without items, the strip
  // rendered before comes back; after a reset there is none.
  picker.RemoveAllItems();
  EXPECT_EQ(PixelAt(GrabImage(&picker), 24 + 20, 40), CWndPicker::kBackground);
  picker.Rebuild();
  EXPECT_EQ(PixelAt(GrabImage(&picker), 24 + 20, 40), 0xFF0000u);
  picker.Reset();
  picker.Rebuild();
  EXPECT_EQ(PixelAt(GrabImage(&picker), 24 + 20, 40), CWndPicker::kBackground);
}

class PickerManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    manager.SetVertical();
    manager.SetNotifyWnd(&main);
    manager.resize(120, 400);
    manager.show();
  }
  // Clears first, so a test can fill the manager again with another count. The values start at
  // 100, which keeps them apart from the indexes.
  void Fill(int n) {
    manager.Clear();
    for (int i = 0; i < n; ++i) manager.AddItem({{}, QString::number(i), 100 + i, i % 2});
    manager.Refresh();
  }

  // Declared before the manager and so destroyed after it, which keeps the message target alive as
  // long as the manager may post to it.
  MessageSink main;
  CWndPickerManager manager;
};

TEST_F(PickerManagerTest, SliderBesideThePickerOnlyWhileTheStripDoesNotFit) {
  Fill(30);
  EXPECT_TRUE(manager.IsSliderShown());
  // Of the 120 pixels the picker gets 108, then come a gap of 2, the slider of 8 and 2 left over.
  // The slider covers only the item area, 352 high from 24. When it is hidden the picker takes
  // over its room and is 118 wide.
  EXPECT_EQ(manager.Picker()->geometry(), QRect(0, 0, 108, 400));
  EXPECT_EQ(manager.Slider()->geometry(), QRect(110, 24, 8, 352));
  EXPECT_EQ(manager.Slider()->GetMax(), 30);
  EXPECT_DOUBLE_EQ(manager.Slider()->GetThumbFraction(), 352.0 / 77 / 30);

  Fill(2);
  EXPECT_FALSE(manager.IsSliderShown());
  EXPECT_EQ(manager.Picker()->geometry(), QRect(0, 0, 118, 400));
  EXPECT_TRUE(manager.Slider()->isHidden());
}

TEST_F(PickerManagerTest, SliderPositionNearTheEndShowsTheLastItem) {
  Fill(100);  // strip 7698 high, area 352
  Post(&manager, UM_SLIDER_DRAG, CWndPickerManager::kSliderId, 97);
  // Item 97 is scrolled in from the top of the strip, so it ends up at the lower edge of the area.
  EXPECT_EQ(manager.Picker()->GetOffset(), 97 * 77 + 75 - 352);
  Post(&manager, UM_SLIDER_STEP, CWndPickerManager::kSliderId, 98);
  // Position 98 already leads to item 99, so the slider reaches the end of the strip before its
  // own maximum of 100.
  EXPECT_EQ(manager.Picker()->GetOffset(), 7698 - 352) << "item 99";
  Post(&manager, UM_SLIDER_STEP, CWndPickerManager::kSliderId, 0);
  EXPECT_EQ(manager.Picker()->GetOffset(), 0);
}

TEST_F(PickerManagerTest, PickerMessagesMoveTheSlider) {
  Fill(30);
  manager.SetSelected(12);
  ProcessEvents();
  EXPECT_EQ(manager.Slider()->GetPos(), 12);
  Wheel(manager.Picker(), -120);
  ProcessEvents();
  // Selecting item 12 did not scroll, so one notch from 0 gives offset 40, and the slider leaves
  // 12 for the last visible item, 392 / 77 = 5.
  EXPECT_EQ(manager.Slider()->GetPos(), (40 + 352) / 77);
  // Half way down a long column the slider still names the last item shown
  // (counting item heights without the gaps would give 107).
  Fill(200);
  manager.Picker()->ScrollTo(100 * 77);
  Wheel(manager.Picker(), -120);
  ProcessEvents();
  // 7700 + 392 = 8092 pixels, divided by the step of 77, makes item 105.
  EXPECT_EQ(manager.Slider()->GetPos(), (100 * 77 + 40 + 352) / 77);
}

TEST_F(PickerManagerTest, DoubleClickPlaysTheItemButNotAPlaceholder) {
  manager.Clear();
  manager.AddItem({{}, "first", 0, 0});
  manager.AddItem({{}, "group", 7, 1});
  PickerItem placeholder{{}, "", 0, 0, true};
  manager.AddItem(placeholder);
  manager.Refresh();
  const auto double_click = [this](int item) {
    // Each item starts 77 pixels after the one before, below the 24 pixels of the arrow, and 30
    // more lands inside its picture.
    QTest::mouseClick(manager.Picker(), Qt::LeftButton, {}, QPoint(50, 24 + item * 77 + 30));
    QTest::mouseDClick(manager.Picker(), Qt::LeftButton, {}, QPoint(50, 24 + item * 77 + 30));
    ProcessEvents();
    // The second round is for messages posted while the first was being handled: the picker tells
    // the manager, and the manager then tells its owner.
    ProcessEvents();
  };
  double_click(1);
  double_click(0);
  double_click(2);
  // Three double clicks give two messages, as the placeholder gives none. The selection changes
  // that the clicks caused stay with the manager and do not reach the owner.
  ASSERT_EQ(main.messages.size(), 2u);
  EXPECT_EQ(main.messages[0].msg, UM_PICKER_SELECT);
  EXPECT_EQ(main.messages[0].wParam, 7u);
  EXPECT_EQ(main.messages[0].lParam, 1);
  EXPECT_EQ(main.messages[1].wParam, 0u) << "a real item of value 0 still plays";
  EXPECT_EQ(manager.Picker()->GetSelected(), 2) << "a placeholder is still selected";
}

}  // namespace
