// The video panel: where the player, charts, map host and picker go at
// several sizes and settings, full screen and Esc, the picker's button, and
// filling the picker with groups.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "app/core/setting.h"
#include "app/export/dlg_capture.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/playback/dlg_curve.h"
#include "app/playback/wnd_picker.h"
#include "app/playback/wnd_picker_manager.h"
#include "app/ui/cx_button.h"
#include "app/ui/qt_convert.h"
#include "app/ui/wnd_frame.h"
#include "app/video/dlg_panel_video.h"
#include "app/video/dlg_video.h"
#include "app/video/tests/video_test_owner.h"
#include "platform/core/profile_file.h"

namespace {

// Drives a real CDlgPanelVideo through resizes, key presses and clicks, then compares geometry,
// visibility and the calls its test owner recorded. Settings travel through state that outlives a
// test, the config file and the CSetting singleton, so they are applied before a panel is built
// and put back to the defaults afterwards. The helpers further down make synthetic groups and read
// the picker back as plain pairs, so that its whole content is compared at once.
void Write(const char* section, const char* key, int value) {
  platform::WriteProfileString(CSetting::GetInstance()->GetConfigPath(), section, key,
                               std::to_string(value));
}

// The defaults show everything. The cases fill the fields in order and leave the rest at their
// defaults: {3} changes the version alone, {1, 0} turns the map off.
struct PanelSettings {
  int version = 1;
  int showMap = 1;
  int showCurve = 1;
  int hidePicker = 0;
  int showPicker = 1;
};

// Writes all five values each time, so nothing of the previous case is left over.
void Apply(const PanelSettings& s) {
  Write("PRODUCT", "VERSION", s.version);
  Write("VIDEO", "ShowMap", s.showMap);
  Write("VIDEO", "ShowCurve", s.showCurve);
  Write("Picker", "HidePicker", s.hidePicker);
  CSetting::GetInstance()->SetShowPicker(s.showPicker);
}

std::vector<int> Box(const QWidget* w) {
  const QRect r = w->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

class PanelTest : public testing::Test {
 protected:
  // Runs after a failed test too, so the next one does not inherit its settings.
  void TearDown() override { Apply(PanelSettings{}); }
  // Panels are locals of the test bodies, so the owner they point to outlives them.
  CVideoTestOwner owner;
};

struct LayoutCase {
  const char* name;
  PanelSettings settings;
  QSize size;
  std::vector<int> video, chart, picker, map;  // empty: hidden
};

// At 1000 x 600 the player gets 70% of the width and, above the charts, 80% of the height: 700 x
// 480. Version 3 halves the chart strip from 120 to 60. The picker is 120 wide and starts 6 right
// of the player, and the map takes the rest: 706 + 120 + 5 = 831, leaving 169. Without a map the
// player grows to 1000 - 120 = 880.
TEST_F(PanelTest, PlacesPlayerChartsPickerAndMap) {
  const LayoutCase cases[] = {
      {"all shown",
       {},
       {1000, 600},
       {0, 0, 700, 480},
       {0, 480, 1000, 120},
       {706, 2, 120, 478},
       {831, 0, 169, 480}},
      {"version 3",
       {3},
       {1000, 600},
       {0, 0, 700, 540},
       {0, 540, 1000, 60},
       {706, 2, 120, 538},
       {831, 0, 169, 540}},
      {"no map",
       {1, 0},
       {1000, 600},
       {0, 0, 880, 480},
       {0, 480, 1000, 120},
       {886, 2, 120, 478},
       {}},
      {"no charts",
       {1, 1, 0},
       {1200, 800},
       {0, 0, 840, 800},
       {},
       {846, 2, 120, 798},
       {971, 0, 229, 800}},
      {"picker folded",
       {1, 1, 1, 0, 0},
       {1000, 600},
       {0, 0, 700, 480},
       {0, 480, 1000, 120},
       {},
       {703, 0, 297, 480}},
      {"picker off",
       {1, 1, 1, 1, 1},
       {1000, 600},
       {0, 0, 700, 480},
       {0, 480, 1000, 120},
       {},
       {711, 0, 289, 480}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Apply(c.settings);
    CDlgPanelVideo panel(nullptr, &owner);
    panel.resize(c.size);
    // Must come before the checks: isVisible() is false for any child of a window not yet shown.
    panel.show();
    EXPECT_EQ(Box(panel.Video()), c.video);
    // A hidden widget counts as an empty box, so one comparison covers both visibility and place.
    EXPECT_EQ(panel.Charts()->isVisible() ? Box(panel.Charts()) : std::vector<int>{}, c.chart);
    EXPECT_EQ(panel.Picker()->isVisible() ? Box(panel.Picker()) : std::vector<int>{}, c.picker);
    EXPECT_EQ(panel.MapHost()->isVisible() ? Box(panel.MapHost()) : std::vector<int>{}, c.map);
    // The button depends on HidePicker alone: a folded picker keeps it, as the way to unfold,
    // while a picker turned off loses it.
    EXPECT_EQ(panel.PickerButton()->isVisible(), c.settings.hidePicker == 0);
  }
}

TEST_F(PanelTest, FullScreenShowsThePlayerAloneUntilEsc) {
  CDlgPanelVideo panel(nullptr, &owner);
  panel.resize(1000, 600);
  panel.show();
  QTest::keyClick(&panel, Qt::Key_Escape);
  EXPECT_TRUE(owner.calls.empty()) << "outside full screen Esc stops at the panel";
  panel.SetFullScreen(true);
  EXPECT_EQ(Box(panel.Video()), (std::vector<int>{0, 0, 1000, 600}));
  EXPECT_FALSE(panel.MapHost()->isVisible());
  EXPECT_FALSE(panel.Charts()->isVisible());
  EXPECT_FALSE(panel.Picker()->isVisible());
  EXPECT_FALSE(panel.Video()->ControlBar()->isVisible());
  QTest::keyClick(&panel, Qt::Key_Escape);
  // The whole list is compared, so entering full screen must not have recorded a call of its own.
  EXPECT_EQ(owner.calls, std::vector<std::string>{"escape"});
  EXPECT_FALSE(panel.IsFullScreen());
  // Back to the same box as in the "all shown" case, without a new resize.
  EXPECT_EQ(Box(panel.Video()), (std::vector<int>{0, 0, 700, 480}));
  EXPECT_TRUE(panel.MapHost()->isVisible());
  EXPECT_TRUE(panel.Picker()->isVisible());
  EXPECT_TRUE(panel.Video()->ControlBar()->isVisible());
}

// The snapshot popup is a window of its own, told to the main window, and
// goes out of sight with the panel's side windows and with the panel.
TEST_F(PanelTest, SnapshotPopupHidesWithTheSideWindowsAndThePanel) {
  CDlgPanelVideo panel(nullptr, &owner);
  panel.resize(1000, 600);
  panel.show();
  CDlgCapture* popup = panel.CapturePopup();
  ASSERT_NE(popup, nullptr);
  // With no parent, Qt does not hide the popup along with the panel, so the panel has to do it
  // itself.
  EXPECT_EQ(popup->parentWidget(), nullptr);
  EXPECT_FALSE(popup->isVisible()) << "nothing shows it on its own";
  popup->show();
  panel.SetFullScreen(true);
  EXPECT_FALSE(popup->isVisible());
  panel.SetFullScreen(false);
  // Shown again by hand, so the last check does not depend on whether leaving full screen brings
  // the popup back.
  popup->show();
  panel.hide();
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(PanelTest, PickerButtonFoldsThePickerAndMovesTheMap) {
  CDlgPanelVideo panel(nullptr, &owner);
  panel.resize(1000, 600);
  panel.show();
  QTest::mouseClick(panel.PickerButton(), Qt::LeftButton);
  EXPECT_FALSE(panel.Picker()->isVisible());
  EXPECT_EQ(CSetting::GetInstance()->GetShowPicker(), 0);
  // A click places the map by offsets of its own: 712 folded and 825 unfolded, where the layout of
  // a newly shown panel gives 703 and 831.
  EXPECT_EQ(panel.MapHost()->geometry().x(), 700 + 12);
  EXPECT_EQ(owner.calls, std::vector<std::string>{"map-moved"});
  QTest::mouseClick(panel.PickerButton(), Qt::LeftButton);
  EXPECT_TRUE(panel.Picker()->isVisible());
  EXPECT_EQ(panel.MapHost()->geometry().x(), 820 + 5);
}

}  // namespace

namespace {

// Each entry as its text and value. A placeholder becomes -1, which cannot be mistaken for a
// group, as those count from 0.
std::vector<std::pair<QString, int>> Items(const CWndPickerManager& picker) {
  std::vector<std::pair<QString, int>> items;
  for (int i = 0; i < picker.Picker()->GetCount(); ++i) {
    const PickerItem item = picker.Picker()->GetItem(i);
    items.emplace_back(item.text, item.placeholder ? -1 : item.value);
  }
  return items;
}

// Start times run from 08:00:07 in steps of a minute. The minute wraps at 60 to stay valid, so
// group 60 has the same time as group 0. The thumbnails are paths only; no picture is created.
std::vector<FileGroupRecord> Groups(int n) {
  std::vector<FileGroupRecord> groups(n);
  for (int i = 0; i < n; ++i) {
    groups[i].set.start = SYSTEMTIME{2024, 5, 0, 3, 8, static_cast<uint16_t>(i % 60), 7, 0};
    std::snprintf(groups[i].thumbnail, MAX_PATH, "/tmp/thumb%d.jpg", i);
  }
  return groups;
}

// Five groups are topped up to ten entries, the placeholders numbered by position from 6 to 10.
// With 250 groups the picker stops at 200, and clearing leaves nothing, not even placeholders. The
// panel is never shown, as filling does not need it.
TEST_F(PanelTest, PickerHoldsTheGroupsAndPlaceholdersUpToTen) {
  CDlgPanelVideo panel(nullptr, &owner);
  EXPECT_EQ(panel.Picker()->Picker()->GetCount(), 30) << "placeholders at creation";
  const CGroupList five = ListOf(Groups(5));
  panel.SetGroupList(&five);
  panel.FillPicker();
  EXPECT_EQ(Items(*panel.Picker()), (std::vector<std::pair<QString, int>>{{"08:00:07", 0},
                                                                          {"08:01:07", 1},
                                                                          {"08:02:07", 2},
                                                                          {"08:03:07", 3},
                                                                          {"08:04:07", 4},
                                                                          {"6", -1},
                                                                          {"7", -1},
                                                                          {"8", -1},
                                                                          {"9", -1},
                                                                          {"10", -1}}));
  EXPECT_EQ(panel.Picker()->Picker()->GetItem(2).image_path, "/tmp/thumb2.jpg");
  const CGroupList many = ListOf(Groups(250));
  panel.SetGroupList(&many);
  panel.FillPicker();
  EXPECT_EQ(panel.Picker()->Picker()->GetCount(), 200);
  panel.ClearPicker();
  EXPECT_EQ(panel.Picker()->Picker()->GetCount(), 0);
}

}  // namespace
