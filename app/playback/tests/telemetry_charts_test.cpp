/*
 * Feeds speed, input, sensor and event data to the playback charts and reads back what they
 * stored, without looking at pixels. Recording() supplies the wall-clock start and the first time
 * stamp; a sample's second of the day follows from its distance to kFirst, so SetFileInfo() or
 * SetDay() has to come before samples whose time is checked. Other tests cover value scales, lane
 * names and the cursor text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/playback/gps_text.h"
#include "app/playback/wnd_channel_record.h"
#include "app/playback/wnd_curve_template.h"
#include "app/playback/wnd_io.h"
#include "app/playback/wnd_picker_slider.h"
#include "app/playback/wnd_sensor.h"
#include "app/playback/wnd_speed_curve.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_message.h"

namespace {

constexpr uint64_t kFirst = 5000000000;  // the recording's first time stamp, µs

// Builds a recording on 1 May 2024. The third field of SYSTEMTIME is the day of the week, left 0
// here; the fourth is the day of the month.
FileInfo Recording(int hour, int minute, int second, uint32_t durationMs) {
  FileInfo info{};
  info.start = SYSTEMTIME{2024,
                          5,
                          0,
                          1,
                          static_cast<uint16_t>(hour),
                          static_cast<uint16_t>(minute),
                          static_cast<uint16_t>(second),
                          0};
  info.durationMs = durationMs;
  info.firstTimeStamp = kFirst;
  return info;
}

TEST(SpeedCurveTest, FirstSampleSetsTheScaleLaterOnesOnlyRaiseIt) {
  CWndSpeedCurve chart;
  chart.SetFileInfo(Recording(8, 0, 0, 60000));
  struct Row {
    unsigned speed;
    int yMax;
  };
  // 60 sets 210 outright. 220 is above that and raises the maximum to 369; 100 and 369 itself
  // leave it alone, and 370 raises it again, to 518.
  const Row rows[] = {{60, 210}, {220, 369}, {100, 369}, {369, 369}, {370, 518}};
  for (const Row& row : rows) {
    chart.AddSpeed(row.speed, kFirst + 1000000);
    EXPECT_EQ(chart.Curve().GetYMax(), row.yMax) << row.speed;
  }
  chart.Clear();
  // Clear() returns to 150 and makes the next sample count as the first: 60 is below 150 and still
  // sets 210.
  EXPECT_EQ(chart.Curve().GetYMax(), 150);
  chart.AddSpeed(60, kFirst);
  EXPECT_EQ(chart.Curve().GetYMax(), 210);
  for (int i = 0; i < 5; ++i) {
    // The labels divide the maximum by five: 210 / 5 = 42, so they read 0, 42, 84, 126 and 168.
    EXPECT_EQ(chart.Curve().GetYLabel(i), QString::number(42 * i));
  }
  // 2.5 s after the first frame of a recording that starts at 08:00:00.
  chart.AddSpeed(61, kFirst + 2500000);
  // The half second is cut: 28800 + 2 = 28802.
  EXPECT_EQ(chart.Curve().Points().back().time, 8 * 3600 + 2);
  chart.SetUnit(1);
  EXPECT_EQ(chart.Curve().GetUnit(), "mph");
  chart.SetUnit(0);
  EXPECT_EQ(chart.Curve().GetUnit(), "km/h");
}

TEST(SpeedCurveTest, FileRangeOpensAtTheLevelThatHoldsTheRecording) {
  struct Row {
    FileInfo info;
    const char* level;
    double start, end;
  };
  // The range is centred on the recording's start and then pushed back into the day. 10:00 is
  // second 36000, so 30M gives 36000 - 900 to 36000 + 900. A start at 00:02 would open the range
  // before midnight, so it moves to 0; 23:59 at 5M would end at 86490, so it moves back to 86400.
  const Row rows[] = {{Recording(10, 0, 0, 20 * 60000), "30M", 35100, 36900},
                      {Recording(0, 2, 0, 2 * 3600000), "3H", 0, 10800},
                      {Recording(23, 59, 0, 30000), "5M", 86100, 86400}};
  for (const Row& row : rows) {
    CWndSpeedCurve chart;
    chart.resize(600, 160);
    chart.SetFileInfo(row.info);
    chart.ShowFileRange();
    EXPECT_EQ(chart.Scale().GetLevelName(), row.level);
    EXPECT_EQ(chart.Scale().GetStart(), row.start);
    EXPECT_EQ(chart.Scale().GetEnd(), row.end);
    EXPECT_EQ(chart.Curve().Points().size(), 0u);
  }
}

TEST(InputChartTest, EachBitFeedsItsLaneAndTheUpperLanesStayEmpty) {
  CWndIO chart;
  chart.SetFileInfo(Recording(6, 0, 0, 60000));
  // 0x05 has bits 0 and 2 set. Lanes 0 to 7 each get a sample, with state 0 for a clear bit, so an
  // input that is off can be told from a lane without data.
  chart.AddSample(kFirst + 3000000, 0x05);
  for (int lane = 0; lane < 16; ++lane) {
    const auto& samples = chart.Lane(lane).Samples();
    if (lane >= 8) {
      EXPECT_TRUE(samples.empty()) << lane;
      continue;
    }
    ASSERT_EQ(samples.size(), 1u) << lane;
    EXPECT_EQ(samples[0].state, lane == 0 || lane == 2 ? 1 : 0) << lane;
    EXPECT_EQ(samples[0].time, 6 * 3600 + 3);
  }
  // The sample lies at second 21603, after the cut at 21602, so it goes.
  chart.RemoveAfter(6 * 3600 + 2);
  EXPECT_TRUE(chart.Lane(0).Samples().empty());
}

TEST(InputChartTest, NamesAreReadWithinTheirFieldsAndSetTheLanes) {
  CWndIO chart;
  chart.resize(600, 200);
  IONameBlock block{};
  // Reading has to stop at kInputNameSize here; a search for a terminator would run on into
  // names[1].
  std::memset(block.names[0], 'A', kInputNameSize);    // fills its field: no NUL
  std::memcpy(block.names[1], "\xC3\xC5\xB4\xC5", 4);  // "门磁" in GB18030
  std::strcpy(block.names[2], "Door");
  block.count = 12;
  chart.SetIONames(block);
  EXPECT_EQ(chart.GetLaneCount(), 12);
  EXPECT_EQ(chart.Lane(0).GetLabel(), QString(kInputNameSize, 'A'));
  EXPECT_EQ(chart.Lane(1).GetLabel(), QString::fromUtf8("门磁"));
  EXPECT_EQ(chart.Lane(2).GetLabel(), "Door");
  EXPECT_TRUE(chart.IsLaneSliderShown());
  EXPECT_EQ(chart.LaneSlider()->GetMax(), 18);
  EXPECT_NEAR(chart.LaneSlider()->GetThumbFraction(), 8.0 / 12, 1e-9);

  // Eight of the 12 lanes fit, so the last full page starts at 12 - 8 = 4, and position 10 is
  // brought back to it.
  PostWindowMessage(&chart, UM_SLIDER_STEP, CWndCurveBase::kLaneSliderId, 10);
  ProcessEvents();
  EXPECT_EQ(chart.GetFirstLane(), 4) << "lanes 4..11";

  block.count = 0;
  chart.SetIONames(block);
  EXPECT_EQ(chart.GetLaneCount(), 12) << "count 0 changes nothing";
  block.count = 40;  // more than the block holds
  chart.SetIONames(block);
  EXPECT_EQ(chart.GetLaneCount(), 16);
}

TEST(SensorChartTest, LevelsStayInRangeWhateverTheScale) {
  struct Row {
    int16_t raw, scale;
    int level;
  };
  // Raw over scale is the reading, and one unit moves the level about 25 from 127, against its
  // sign: -64 / 64 gives 152, 64 / 64 gives 101. A zero or negative scale gives 127, and large
  // ratios stop at 255 and 0.
  const Row rows[] = {{0, 64, 127},     {-64, 64, 152},       {64, 64, 101},
                      {5, 0, 127},      {0, 0, 127},          {-300, -4, 127},
                      {-32768, 1, 255}, {-32768, 32767, 152}, {32767, 1, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(static_cast<int>(SensorLevel(row.raw, row.scale)), row.level)
        << row.raw << " / " << row.scale;
  }
  CWndSensor chart;
  SensorRecord record{};
  record.x = 0;
  record.y = -64;
  record.z = 64;
  record.scale = 64;
  chart.AddSample(record, 42);
  EXPECT_EQ(chart.GetSampleCount(), 1);
  EXPECT_EQ(chart.Series(0)[0].level, 127);
  EXPECT_EQ(chart.Series(1)[0].level, 152);
  EXPECT_EQ(chart.Series(2)[0].level, 101);
  EXPECT_EQ(CWndSensor::LevelToY(127, 0, 400), 202) << "about the middle";
  chart.Clear();
  EXPECT_EQ(chart.GetSampleCount(), 0);
  EXPECT_TRUE(chart.Series(1).empty());
}

TEST(SampleChartTest, ShowsOnlyTheGroupsOwnSamplesAndTheDaysEvents) {
  CWndCurveTemplate chart;
  chart.SetDay(Recording(9, 0, 0, 60000));
  chart.SetEvents({});
  for (int s = 0; s < CWndCurveTemplate::kSeries; ++s) EXPECT_EQ(chart.Series(s).GetCount(), 0);
  EXPECT_TRUE(chart.VisibleEventSeconds(0, 86400).empty()) << "no invented events";

  chart.AddInputs(kFirst + 4000000, 0x07);
  ASSERT_EQ(chart.Series(0).GetCount(), 1);
  // The value is the number of set bits, not the mask: 0x07 counts as 3, not 7.
  EXPECT_EQ(chart.Series(0).Points()[0].value, 3) << "three inputs on";
  EXPECT_EQ(chart.Series(0).Points()[0].time, 9 * 3600 + 4);

  EventRecord same_day{}, other_day{};
  same_day.time = SYSTEMTIME{2024, 5, 0, 1, 9, 30, 0, 0};
  other_day.time = SYSTEMTIME{2024, 5, 0, 2, 9, 40, 0, 0};
  chart.SetEvents({same_day, other_day});
  // Events are matched by date, not just by time of day: 2 May at 09:40 is left out, and 1 May at
  // 09:30 stays as second 34200.
  EXPECT_EQ(chart.VisibleEventSeconds(0, 86400), std::vector<int>{9 * 3600 + 1800});
  // This window ends at 32400, before the event.
  EXPECT_TRUE(chart.VisibleEventSeconds(0, 9 * 3600).empty());
  chart.SelectSeries(CWndCurveTemplate::kInputView);
  EXPECT_EQ(chart.GetSelectedView(), 2004);
}

TEST(ChartCursorTest, SecondOfTheDayEndReadsTheSameOnEveryChart) {
  CWndSpeedCurve speed;
  CWndIO inputs;
  CWndSensor sensor;
  CWndChannelRecord record;
  // The element type is spelled out because the four pointers differ in type, so a plain braced
  // list could not be deduced. Second 86400 has to read as the end of the day and not wrap to
  // 00:00:00.
  for (CWndCurveBase* chart :
       std::initializer_list<CWndCurveBase*>{&speed, &inputs, &sensor, &record}) {
    chart->resize(600, 160);
    chart->SetCursorTime(86400);
    chart->RefreshCursorText();
    EXPECT_EQ(chart->CursorText(), "24:00:00");
  }
}

}  // namespace
