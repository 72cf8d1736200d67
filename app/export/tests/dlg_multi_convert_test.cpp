// The batch box: its check boxes, time edits across midnight, and a batch
// whose groups fail or are left out.
#include "app/export/dlg_multi_convert.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cstring>
#include <filesystem>

#include "app/core/shell_utility.h"
#include "app/export/box_controls.h"
#include "app/export/export_messages.h"
#include "app/export/tests/export_test_support.h"
#include "app/playback/tests/engine_group.h"
#include "app/ui/super_list.h"
#include "app/ui/ui_text.h"

namespace fs = std::filesystem;

namespace {

using Col = CDlgMultiConvert::Column;

// Two channels from 23:59:00 for 120 seconds, so the group ends at 00:01:00 the next day. The
// paths are mere text, as nothing is converted from them.
ChannelSetRecord MidnightGroup() {
  ChannelSetRecord group{};
  group.count = 2;
  std::strcpy(group.paths[0], "/m/CH01_235900.264");
  std::strcpy(group.paths[1], "/m/CH02_235900.264");
  group.channels[0] = 0;
  group.channels[1] = 3;
  group.start = SYSTEMTIME{2024, 5, 3, 1, 23, 59, 0, 0};
  group.durationMs = 120000;
  return group;
}

TEST(BatchBox, TimeEditsKeepInsideTheGroupAcrossMidnight) {
  CDlgMultiConvert box;
  box.AddGroup(4, MidnightGroup());
  box.show();
  CSuperList* list = box.List();
  ASSERT_EQ(list->GetItemCount(), 2);
  // Groups and channels are counted from zero inside and from one on screen: group 4 shows as
  // Group5, channel 3 as 4.
  EXPECT_EQ(list->GetItemText(0, Col::kGroup), "Group5");
  EXPECT_EQ(list->GetItemText(1, Col::kChannel), " 4");
  EXPECT_EQ(list->GetItemText(0, Col::kEnd), "00:01:00");
  EXPECT_EQ(list->GetItemText(0, Col::kAudio), UiText(10004) + " 1");
  // The sound is chosen once for the group, so its text and its editor sit in the first of the two
  // rows.
  EXPECT_EQ(list->GetItemText(1, Col::kAudio), "");
  EXPECT_EQ(CDlgMultiConvert::CellEditKind(0, Col::kAudio), CSuperList::kGroupChoice);
  EXPECT_EQ(CDlgMultiConvert::CellEditKind(1, Col::kAudio), CSuperList::kNone);
  EXPECT_EQ(CDlgMultiConvert::CellEditKind(1, Col::kStart), CSuperList::kTime);
  EXPECT_EQ(CDlgMultiConvert::CellEditKind(0, Col::kFormat), CSuperList::kFormat);
  EXPECT_EQ(CDlgMultiConvert::CellEditKind(2, Col::kStart), CSuperList::kNone);

  // The edits build on each other. A refused time goes back to the group's own limit, not to the
  // value before: with the end at 00:00:40, typing 00:01:30, which is 150 seconds into a
  // 120-second group, gives 00:01:00.
  const struct {
    int row, column;
    const char* typed;
    const char* start;  // both rows' texts after the edit
    const char* end;
  } edits[] = {
      {1, Col::kStart, "23:59:30", "23:59:30", "00:01:00"},  // copied to the group's rows
      {0, Col::kEnd, "00:00:40", "23:59:30", "00:00:40"},    // past midnight
      {0, Col::kEnd, "00:01:30", "23:59:30", "00:01:00"},    // beyond the group
      {0, Col::kEnd, "23:59:30", "23:59:30", "00:01:00"},    // not after the start
      {0, Col::kStart, "00:01:00", "23:59:00", "00:01:00"},  // not before the end
      {0, Col::kStart, "23:58:59", "23:59:00", "00:01:00"},  // before the group
      {0, Col::kStart, "no time", "23:59:00", "00:01:00"},
  };
  for (const auto& e : edits) {
    list->SetItemText(e.row, e.column, e.typed);
    // The message packs the cell as row times 1000 plus column. It carries no text, so the new
    // time has to be in the list before it is sent.
    CWindowMessageEvent edited(UM_CELL_EDITED, e.row * 1000 + e.column, 3);
    QCoreApplication::sendEvent(&box, &edited);
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(list->GetItemText(row, Col::kStart), e.start) << e.typed << " row " << row;
      EXPECT_EQ(list->GetItemText(row, Col::kEnd), e.end) << e.typed << " row " << row;
    }
  }
}

TEST(BatchBox, UncheckedAndFailingGroupsEndTheBatchAsFailed) {
  const ScopedOutputFolder output;
  const MessageAnswers messages;
  ChannelSetRecord gone = GroupRecord(Groups().plain, "264");
  // One missing file out of two is enough to make this third group fail.
  std::strcpy(gone.paths[1], (output.Path() + "gone.264").c_str());

  CDlgMultiConvert box;
  box.AddGroup(0, GroupRecord(Groups().plain, "grec"));
  box.AddGroup(1, GroupRecord(Groups().plain, "264"));
  box.AddGroup(2, gone);
  box.show();
  CSuperList* list = box.List();
  ASSERT_EQ(list->GetItemCount(), 6);
  // Rows 0 and 1 are the first group, 2 and 3 the second, 4 and 5 the third; with both its rows
  // unchecked a group is left out.
  list->SetCheck(0, false);
  list->SetCheck(1, false);
  // Group 2 converts channel 2 alone, with its sound, from second 1.
  list->SetCheck(2, false);
  list->SetItemText(2, Col::kAudio, UiText(10004) + "  2");
  list->SetItemText(2, Col::kFormat, "AVI");
  const ChannelSetRecord plain = GroupRecord(Groups().plain, "264");
  list->SetItemText(2, Col::kStart,
                    QString::fromStdString(TimeOfDayText(SystemTimeAddSeconds(plain.start, 1))));

  box.OnOK();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box.IsRunning(); }, 120000));
  // One failed group makes the batch end with this text, although the second group was converted.
  EXPECT_EQ(messages.Texts(), QStringList{UiText(11094)});
  // Outputs are found by the group's index counted from zero, so 1 is the second group.
  ASSERT_EQ(box.Outputs().size(), 1u);
  const std::string out = box.Outputs().at(1);
  EXPECT_EQ(out, output.Path() + fs::path(plain.paths[1]).stem().string() + ".avi");
  // The failed group must leave no partial file behind.
  EXPECT_EQ(output.Files(), std::vector<std::string>{fs::path(out).filename().string()});
  EXPECT_EQ(list->GetItemText(2, Col::kProgress), "100%");
  EXPECT_EQ(Probe(out, "v:0", "stream=codec_name,width,height"), "h264\n176\n144");
  EXPECT_EQ(Probe(out, "a:0", "stream=codec_name"), "pcm_s16le");
  // Four seconds less the one skipped at the start.
  EXPECT_NEAR(std::stod(Probe(out, "", "format=duration")), 3.0, 0.2);
  EXPECT_EQ(DecodeErrors(out), "");

  // Once ended, one press starts the batch again; the first file stays.
  box.OnOK();
  EXPECT_TRUE(box.IsRunning());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box.IsRunning(); }, 120000));
  // The second run has to choose another name for the same recording, hence two files.
  EXPECT_EQ(output.Files().size(), 2u);
}

}  // namespace
