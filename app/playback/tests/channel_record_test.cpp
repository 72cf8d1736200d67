/*
 * Checks how the channel chart turns recorded groups into coloured spans, one lane for a channel
 * and one for all of them, and how it answers a double click. Groups are built in memory and
 * handed over in two steps: LoadGroups fills the spans and may run on a worker, SetupLanes then
 * fixes the lane count on the GUI thread. Results are read back as spans, as pixels of a grabbed
 * image, or as messages that the fixture's sink receives in place of the video page. Posted
 * messages arrive only after ProcessEvents.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <thread>

#include "app/core/record_color_mgr.h"
#include "app/playback/wnd_channel_record.h"
#include "app/playback/wnd_picker_slider.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_message.h"

namespace {

// Builds a group record by way of a channel set. Channels count from 0, so 15 is the lane labelled
// CH16. In SYSTEMTIME the weekday stands before the day: 2024, 5, 3, 1 is Wednesday, 1 May 2024.
FileGroupRecord Group(int hour, int minute, uint32_t durationMs, std::vector<int> channels,
                      int alarm) {
  ChannelSetRecord set{};
  set.start =
      SYSTEMTIME{2024, 5, 3, 1, static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), 0, 0};
  set.durationMs = durationMs;
  set.alarm = alarm;
  set.count = static_cast<int32_t>(channels.size());
  for (size_t i = 0; i < channels.size(); ++i) set.channels[i] = channels[i];
  FileGroupRecord group{};
  CopyFileGroupRecord(set, group);
  return group;
}

// Drops the colours, so that spans can be compared by their start and end seconds alone.
std::vector<std::pair<int, int>> SpansOf(CDrawColorCell& lane) {
  std::vector<std::pair<int, int>> spans;
  for (const ColorSpan& s : lane.Spans()) spans.emplace_back(s.start, s.end);
  return spans;
}

class ChannelRecordTest : public testing::Test {
 protected:
  // The events are run here so that the size and the showing have taken effect before a test reads
  // the geometry.
  void SetUp() override {
    chart.resize(700, 260);
    chart.SetPlayTarget(&video_page);
    chart.show();
    ProcessEvents();
  }
  // Declared before the chart and so destroyed after it, which keeps the chart's play target valid
  // for the chart's whole life.
  MessageSink video_page;
  CWndChannelRecord chart;
};

TEST_F(ChannelRecordTest, EachLaneGetsOnlyTheGroupsOfItsChannel) {
  const std::vector<FileGroupRecord> groups = {Group(8, 30, 599500, {0, 1, 2, 3}, 0),
                                               Group(9, 0, 60000, {1, 5}, 1),
                                               Group(10, 0, 120000, {15}, 0)};
  EXPECT_EQ(CWndChannelRecord::GetInstance(), &chart);
  // The loading worker reads its own copy while the GUI thread paints.
  std::thread loader(
      [&chart = chart, snapshot = groups] { EXPECT_EQ(chart.LoadGroups(snapshot), 0); });
  // Paints while the loader may still be adding spans, to exercise both threads on the same lanes.
  for (int i = 0; i < 20; ++i) chart.repaint();
  loader.join();
  chart.resize(700, 160);  // room for fewer than sixteen lanes
  ProcessEvents();
  chart.SetupLanes(groups);

  // Seconds of the day. The first group starts at 8:30, 30600, and lasts 599.5 seconds, which
  // would end at 31199.5; the span ends on the whole second 31200.
  const std::pair<int, int> a{30600, 31200}, b{32400, 32460}, c{36000, 36120};
  EXPECT_EQ(SpansOf(chart.AllLane()), (std::vector{a, b, c}));
  EXPECT_EQ(SpansOf(chart.Lane(0)), (std::vector{a}));
  EXPECT_EQ(SpansOf(chart.Lane(1)), (std::vector{a, b}));
  EXPECT_EQ(SpansOf(chart.Lane(5)), (std::vector{b}));
  EXPECT_EQ(SpansOf(chart.Lane(15)), (std::vector{c}));
  EXPECT_TRUE(chart.Lane(4).IsEmpty());
  // Alarm 1 is looked up in the colour manager as 1001, while alarm 0 gets the normal colour.
  EXPECT_EQ(chart.Lane(1).Spans()[1].colour, CRecordColorMgr::GetInstance()->GetColor(1001))
      << "alarm colour";
  EXPECT_EQ(chart.Lane(1).Spans()[0].colour, CRecordColorMgr::GetNormalColor());

  // The highest recorded channel sets the count, so channels in between that recorded nothing,
  // such as index 4, still have an empty lane.
  EXPECT_EQ(chart.GetLaneCount(), 16) << "a lane up to channel 16";
  EXPECT_EQ(chart.Lane(15).GetLabel(), "CH16");
  EXPECT_TRUE(chart.IsLaneSliderShown());
  EXPECT_EQ(chart.LaneSlider()->GetMax(), 16);
  PostWindowMessage(&chart, UM_SLIDER_STEP, CWndCurveBase::kLaneSliderId, 14);
  ProcessEvents();
  // Position 14 lies past the last useful one: with at least four lanes in view the first lane can
  // be 12 at most, so the step is held back to that end.
  EXPECT_EQ(chart.GetFirstLane(), 16 - chart.GetVisibleLanes()) << "the last lanes";

  chart.Clear();
  EXPECT_TRUE(chart.AllLane().IsEmpty());
  EXPECT_TRUE(chart.Lane(15).IsEmpty());
}

TEST_F(ChannelRecordTest, FourLanesFillTheRowsUnderTheAllChannelsRow) {
  // A group of 24 hours covers the full width, so the column tested below lies in the recording
  // wherever the plot begins.
  const std::vector<FileGroupRecord> groups = {Group(0, 0, 86400000, {0, 2}, 0)};
  EXPECT_EQ(chart.LoadGroups({}), 0);
  EXPECT_TRUE(chart.AllLane().IsEmpty());
  chart.LoadGroups(groups);
  chart.SetupLanes(groups);
  // Channel index 2 needs three lanes, but there are never fewer than four.
  EXPECT_EQ(chart.GetLaneCount(), 4);
  EXPECT_FALSE(chart.IsLaneSliderShown());
  const QImage shot = GrabImage(&chart);
  const RECT data = chart.DataRect();
  // Five rows of equal height: the row of all channels and four lanes. The pixels are read at the
  // middle of a row, away from its borders.
  const int row = (data.bottom - data.top) / 5;
  const int x = (data.left + data.right) / 2;
  const COLORREF normal = CRecordColorMgr::GetNormalColor();
  EXPECT_EQ(PixelAt(shot, x, data.top + row / 2), normal) << "all channels";
  EXPECT_EQ(PixelAt(shot, x, data.top + row + row / 2), normal) << "channel 1";
  EXPECT_EQ(PixelAt(shot, x, data.top + 2 * row + row / 2), CWndChannelRecord::kOddLaneBackground)
      << "channel 2 did not record";
  EXPECT_EQ(PixelAt(shot, x, data.top + 3 * row + row / 2), normal) << "channel 3";
  EXPECT_EQ(PixelAt(shot, x, data.top + 4 * row + row / 2), CWndChannelRecord::kOddLaneBackground);
}

// The lanes take the height there is: nine channels show without scrolling
// where each lane still reads; a lower chart scrolls, never under four.
TEST_F(ChannelRecordTest, AsManyLanesShowAsFitAtAReadableHeight) {
  chart.SetupLanes({Group(0, 0, 60000, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0)});
  const struct {
    // A visible count of 0 means that it is worked out from the plot height below. The other two
    // cases are the limits: all nine lanes at 260 pixels and the least number, four, at 60.
    int height;
    int visible;
  } cases[] = {{260, 9}, {130, 0}, {60, 4}};
  for (const auto& c : cases) {
    chart.resize(700, c.height);
    ProcessEvents();
    const RECT data = chart.DataRect();
    // One row is taken off for the all channels row above the lanes.
    const int fit = (data.bottom - data.top) / CWndChannelRecord::kMinLaneHeight - 1;
    const int visible = c.visible ? c.visible : fit;
    EXPECT_EQ(chart.GetVisibleLanes(), visible) << c.height;
    EXPECT_EQ(chart.IsLaneSliderShown(), visible < 9) << c.height;
    // Makes sure that the middle height really lies between the limits, with five to eight lanes;
    // otherwise it would test the same as its neighbours.
    if (c.visible == 0) EXPECT_TRUE(fit > 4 && fit < 9) << fit;
  }
}

TEST_F(ChannelRecordTest, DoubleClickAsksToPlayTheAbsoluteTimeUnderTheCursor) {
  const RECT data = chart.DataRect();
  const QPoint inside((data.left + data.right) / 2, (data.top + data.bottom) / 2);
  QTest::mouseDClick(&chart, Qt::LeftButton, {}, inside);
  ProcessEvents();
  EXPECT_TRUE(video_page.messages.empty()) << "an empty chart plays nothing";

  // The group runs from second 1800 to 2400, far from the noon that is clicked: the time asked for
  // is the cursor's, whether or not a recording lies there.
  chart.LoadGroups({Group(0, 30, 600000, {0}, 0)});
  // The first click of a double click moves the cursor.
  QTest::mouseClick(&chart, Qt::LeftButton, {}, inside);
  QTest::mouseDClick(&chart, Qt::LeftButton, {}, inside);
  ProcessEvents();
  ASSERT_EQ(video_page.messages.size(), 1u);
  const PostedMessage& m = video_page.messages[0];
  EXPECT_EQ(m.msg, WM_USER + 4143u);
  EXPECT_EQ(m.wParam, 1034u);
  // TZ is UTC in the tests: 2024-05-01 00:00:00 is 1714521600.
  EXPECT_EQ(m.lParam, 1714521600 + chart.Scale().GetCursor());
  // A day over less than 700 pixels makes a pixel more than 123 seconds wide, hence the tolerance
  // of 200.
  EXPECT_NEAR(chart.Scale().GetCursor(), 43200, 200) << "the middle of the day";
}

}  // namespace
