#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/core/file_group.h"
#include "app/playback/dlg_curve.h"
#include "app/playback/wnd_channel_record.h"
#include "app/playback/wnd_curve_template.h"
#include "app/playback/wnd_io.h"
#include "app/playback/wnd_sensor.h"
#include "app/playback/wnd_speed_curve.h"
#include "app/playback/wnd_tree.h"
#include "app/ui/post_target.h"
#include "app/ui/tests/qt_app.h"
#include "engine/kamu.h"
#include "platform/window/offscreen_window.h"
#include "tests/support/program_test_support.h"
#include "tools/medium/medium_generator.h"

namespace {

std::vector<int> NewOperations(size_t before) {
  std::vector<int> codes;
  const auto rows = OperateLogRows();
  for (size_t i = before; i < rows.size(); ++i) codes.push_back(rows[i].second);
  return codes;
}

class ChartPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    before = OperateLogRows().size();
    panel = std::make_unique<CDlgCurve>();
    panel->resize(900, 400);
    panel->show();
    ProcessEvents();
    GrabImage(panel.get());  // the tree knows its rows once painted
  }
  // Clicks the tree row.
  void ClickRow(int row) {
    QTest::mouseClick(panel->Tree(), Qt::LeftButton, {}, QPoint(60, row * 20 + 10));
    GrabImage(panel.get());
  }
  size_t before = 0;
  std::unique_ptr<CDlgCurve> panel;
};

TEST_F(ChartPanelTest, TreePicksTheChartAndLogsWhichOne) {
  EXPECT_EQ(NewOperations(before), (std::vector<int>{40, 40})) << "speed shown and selected";
  EXPECT_EQ(panel->VisibleChart(), CDlgCurve::kSpeedChart);
  EXPECT_EQ(panel->Tree()->GetSelection(), QPoint(0, 1));
  EXPECT_EQ(panel->Tree()->RowHeight(), 20);
  EXPECT_EQ(panel->SpeedChart()->geometry(), QRect(204, 2, 692, 396));
  EXPECT_EQ(panel->Tree()->geometry(), QRect(14, 10, 180, 380));

  struct Row {
    int row, chart, code;
  };
  const Row rows[] = {
      {2, CDlgCurve::kSensorChart, 41},   {4, CDlgCurve::kInputChart, 43},
      {5, CDlgCurve::kTemplateChart, 44}, {5, CDlgCurve::kTemplateChart, 0},  // again: nothing
      {0, CDlgCurve::kTemplateChart, 0},                                      // the header: nothing
      {12, CDlgCurve::kTemplateChart, 0},                                     // below the last row
      {3, CDlgCurve::kTemplateChart, 44}, {1, CDlgCurve::kSpeedChart, 40}};
  for (const Row& row : rows) {
    const size_t logged = OperateLogRows().size();
    ClickRow(row.row);
    EXPECT_EQ(panel->VisibleChart(), row.chart) << "row " << row.row;
    const std::vector<int> expected = row.code ? std::vector<int>{row.code} : std::vector<int>{};
    EXPECT_EQ(NewOperations(logged), expected) << "row " << row.row;
    if (row.row == 5) {
      EXPECT_EQ(panel->TemplateChart()->GetSelectedView(), CWndCurveTemplate::kEventView);
    }
    if (row.row == 3) {
      EXPECT_EQ(panel->TemplateChart()->GetSelectedView(), CWndCurveTemplate::kInputView);
    }
  }
  EXPECT_EQ(panel->Tree()->Groups()[0][0].expanded, 1) << "a header is never collapsed";
  panel->resize(900, 170);
  panel->Tree()->resize(180, 150);
  EXPECT_EQ(panel->Tree()->RowHeight(), 18);
}

TEST_F(ChartPanelTest, StatusSpeedInHundredthsAndNegativeSpeedsAreNoSpeed) {
  FileInfo info{};
  info.start = SYSTEMTIME{2024, 5, 0, 1, 7, 0, 0, 0};
  info.durationMs = 60000;
  panel->StartGroup(info);
  StatusRecord status{};
  status.speed = 5999;
  status.status[7] = 0x01;
  panel->AddStatus(status, 1000000);
  status.speed = -250;
  panel->AddStatus(status, 2000000);
  const auto& points = panel->SpeedChart()->Curve().Points();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].value, 59);
  EXPECT_EQ(points[1].value, 0);
  EXPECT_EQ(panel->SpeedChart()->Curve().GetYMax(), 209);
  EXPECT_EQ(panel->InputChart()->Lane(0).Samples().size(), 2u);
  EXPECT_EQ(panel->SpeedChart()->Scale().GetLevelName(), "5M");
}

// A generated medium played through the engine, its info blocks posted from
// the engine's reader thread to the panel, as the main window does.
class ChartPlaybackTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    MediumOptions options = SmallMediumOptions(
        (std::filesystem::temp_directory_path() / "tarnview-charts-medium").string(), 2, 20, 2);
    std::filesystem::remove_all(options.root);
    options.start = SYSTEMTIME{2013, 5, 3, 1, 10, 0, 0, 0};
    options.eventLogs = "tesk";
    MediumResult result;
    std::string error;
    ASSERT_TRUE(GenerateMedium(options, result, &error)) << error;
    root_ = new std::string(options.root + "/");
    _KAMU_Initialize();
  }
  static void TearDownTestSuite() {
    _KAMU_UnInitialize();
    std::filesystem::remove_all(*root_);
    delete root_;
  }

  struct Search {
    char plugin[48] = {};
    IONameBlock names{};
    std::vector<DayRecord> days;
    std::vector<FileGroupRecord> groups;
    std::vector<EventRecord> events;
  };
  static Search SearchMedium() {
    Search s;
    TerminalInfo terminal{};
    EXPECT_EQ(_KAMU_CheckFolder(root_->c_str(), nullptr, 0, 0, s.plugin, &terminal, &s.names), 0);
    _KAMU_SearchDay(root_->c_str(), s.plugin, &s, [](const DayRecord* d, void* u) {
      static_cast<Search*>(u)->days.push_back(*d);
      return 0;
    });
    EXPECT_FALSE(s.days.empty());
    if (s.days.empty()) return s;
    _KAMU_SearchFile(s.days[0].path, s.plugin, &s, [](const ChannelSetRecord* set, void* u) {
      InsertGroupByTime(static_cast<Search*>(u)->groups, *set);
      return 0;
    });
    _KAMU_SearchEvent(s.days[0].path, s.plugin, &s, [](const EventRecord* e, void* u) {
      InsertEventByTime(static_cast<Search*>(u)->events, *e);
      return 0;
    });
    return s;
  }

  static std::string* root_;
};
std::string* ChartPlaybackTest::root_ = nullptr;

TEST_F(ChartPlaybackTest, TelemetryOfAPlayingGroupReachesEveryChart) {
  const Search search = SearchMedium();
  ASSERT_EQ(search.groups.size(), 2u);
  const FileGroupRecord& alarm_group = search.groups[1];
  ASSERT_EQ(alarm_group.set.alarm, 1);

  CDlgCurve panel;
  panel.resize(1000, 300);
  panel.show();
  panel.SetSearchResults(search.events, search.names);
  CWndChannelRecord bars;
  bars.resize(1000, 200);
  bars.LoadGroups(search.groups);
  bars.SetupLanes(search.groups);
  EXPECT_EQ(bars.GetLaneCount(), 4);
  EXPECT_EQ(bars.Lane(1).Spans().size(), 2u);
  EXPECT_TRUE(bars.Lane(2).IsEmpty()) << "only two channels recorded";

  struct Feed {
    CPostGuard guard;
    CDlgCurve* panel;
    std::atomic<int> ended{0};
    std::atomic<int> posted{0};
    explicit Feed(CDlgCurve* p) : guard(p), panel(p) {}
  } feed(&panel);
  const auto on_info = [](int, const InfoBlockHeader* block, int length, unsigned low,
                          unsigned high, void* user) {
    auto* f = static_cast<Feed*>(user);
    std::vector<uint8_t> copy(reinterpret_cast<const uint8_t*>(block),
                              reinterpret_cast<const uint8_t*>(block) + length);
    const uint64_t ts = (uint64_t{high} << 32) | low;
    CDlgCurve* target = f->panel;
    f->guard.Handle().Call(
        [target, copy = std::move(copy), ts] { target->AddInfoBlock(copy, ts); });
    ++f->posted;
    return 0;
  };
  const auto on_end = [](int, void* user) {
    ++static_cast<Feed*>(user)->ended;
    return 0;
  };

  std::vector<std::unique_ptr<OffscreenWindow>> cells;
  std::vector<HWND> windows;
  for (int i = 0; i < alarm_group.set.count; ++i) {
    cells.push_back(std::make_unique<OffscreenWindow>(0, 0, 176, 144));
    windows.push_back(cells.back().get());
  }
  CMulPlay* play = nullptr;
  ASSERT_EQ(_KAMU_OpenFile(search.plugin, alarm_group.set.paths, alarm_group.set.channels,
                           windows.data(), alarm_group.set.count, nullptr, 0, 0, &play),
            0);
  FileInfo info{};
  ASSERT_EQ(_KAMU_GetFileInfo(play, &info), 0);
  panel.StartGroup(info);
  EXPECT_EQ(panel.SpeedChart()->Scale().GetLevelName(), "5M");
  _KAMU_SetBFrameCallBack(play, &feed, on_info);
  _KAMU_SetEndCallBack(play, &feed, on_end);
  ASSERT_EQ(_KAMU_Play(play), 0);
  _KAMU_SetPlayRate(play, 2);
  ASSERT_TRUE(PumpUntil([&] { return feed.ended > 0; }));
  _KAMU_CloseFile(play);
  ProcessEvents();

  // The vehicle drives at 60 km/h; alarm input 1 is on throughout, input 2
  // every other second.
  const int start = 10 * 3600 + 1 * 60 + 20;  // the second period: 10:01:20
  const auto& speeds = panel.SpeedChart()->Curve().Points();
  ASSERT_GE(static_cast<int>(speeds.size()), 10) << feed.posted << " blocks posted";
  for (const CurvePoint& p : speeds) {
    EXPECT_EQ(p.value, 60);
    EXPECT_GE(p.time, start);
    EXPECT_LE(p.time, start + 20);
  }
  EXPECT_EQ(panel.SpeedChart()->Curve().GetYMax(), 210);
  const auto& input1 = panel.InputChart()->Lane(0).Samples();
  ASSERT_EQ(input1.size(), speeds.size());
  for (const PulseSample& s : input1) EXPECT_EQ(s.state, 1);
  const auto& input2 = panel.InputChart()->Lane(1).Samples();
  EXPECT_TRUE(std::any_of(input2.begin(), input2.end(), [](auto& s) { return s.state == 1; }));
  EXPECT_TRUE(std::any_of(input2.begin(), input2.end(), [](auto& s) { return s.state == 0; }));
  EXPECT_EQ(panel.SensorChart()->GetSampleCount(), static_cast<int>(speeds.size()));
  EXPECT_EQ(panel.TemplateChart()->Series(0).GetCount(), static_cast<int>(speeds.size()));
  EXPECT_FALSE(panel.TemplateChart()->VisibleEventSeconds(0, 86400).empty())
      << "the device log's events of the day";

  // Screenshots for people: CHARTS_SHOTS names a folder.
  if (const char* folder = getenv("CHARTS_SHOTS")) {
    QDir().mkpath(folder);
    const char* names[] = {"speed", "inputs", "acceleration", "samples"};
    const int rows[] = {1, 4, 2, 3};
    for (int i = 0; i < 4; ++i) {
      QTest::mouseClick(panel.Tree(), Qt::LeftButton, {}, QPoint(60, rows[i] * 20 + 10));
      GrabImage(&panel).save(QString(folder) + "/panel_" + names[i] + ".png");
    }
    QTest::mouseClick(panel.Tree(), Qt::LeftButton, {}, QPoint(60, 5 * 20 + 10));
    GrabImage(&panel).save(QString(folder) + "/panel_events.png");
    GrabImage(&bars).save(QString(folder) + "/record_bars_day.png");
    bars.SetCursorTime(start);
    for (int i = 0; i < 5; ++i) bars.ZoomIn();  // 30M
    PumpUntil([&] { return !bars.IsZoomLabelShown(); });
    GrabImage(&bars).save(QString(folder) + "/record_bars_30m.png");
  }
  panel.EndPlayback();
  EXPECT_EQ(panel.SensorChart()->GetSampleCount(), 0);
}

}  // namespace
