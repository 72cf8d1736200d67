/*
 * Drives a CDlgPanelFile that reports to a MessageSink, and checks its layout, the messages it
 * passes up, the criteria it hands out and how its sub-panels fill from search results. Requests
 * go in as direct calls or as posted window messages; after posted ones a test runs DeliverPosts
 * before it looks at the outcome. Search data comes from SearchedMedium, whose result is shared
 * and constant, so a test copies the groups before it changes one. Colours live in a singleton,
 * and the test that changes one puts it back. One test outside the fixture covers the
 * device-change texts.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTimeEdit>

#include "app/browser/dlg_file_channel.h"
#include "app/browser/dlg_file_list.h"
#include "app/browser/dlg_file_type.h"
#include "app/browser/dlg_panel_file.h"
#include "app/browser/dlg_preview.h"
#include "app/browser/file_page_messages.h"
#include "app/browser/tests/browser_test_support.h"
#include "app/browser/tests/file_page_test_support.h"
#include "app/browser/wnd_calendar.h"
#include "app/core/record_color_mgr.h"
#include "app/core/tests/group_list_of.h"
#include "app/playback/wnd_channel_record.h"
#include "app/ui/color_palette.h"
#include "app/ui/color_picker.h"
#include "app/ui/shell_messages.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_message.h"
#include "app/ui/x_list_ctrl.h"

namespace {

// The page passes messages on by posting them again.
void DeliverPosts() {
  // Several rounds, because a handler that posts a message again may leave it for a later round to
  // deliver.
  for (int round = 0; round < 3; ++round) ProcessEvents();
}

// Holds the sink and the page under test. The sink records what the page passes up, so it is
// handed to the page's constructor and MessagesTo reads its record.
class FilePageTest : public testing::Test {
 protected:
  void SetUp() override {
    PrepareTest();
    page = new CDlgPanelFile(&sink);
    sink.show();
  }
  std::vector<PostedMessage> MessagesTo(uint32_t msg) const {
    std::vector<PostedMessage> found;
    // Keeps the order of the sink's record, so a test can check a sequence by index.
    for (const PostedMessage& m : sink.messages)
      if (m.msg == msg) found.push_back(m);
    return found;
  }

  MessageSink sink;
  CDlgPanelFile* page = nullptr;
};

TEST_F(FilePageTest, LaysOutCriteriaChannelsAndThumbnails) {
  // The criteria column stays 350 wide at both heights. The channel strip matches three tenths of
  // the height, rounded down: 600 gives 180 and 401 gives 120. The preview takes what remains, 401
  // - 120 = 281.
  const struct {
    QSize page;
    QRect criteria, channels, preview;
  } cases[] = {
      {{800, 600}, {0, 0, 350, 600}, {350, 0, 450, 180}, {350, 180, 450, 420}},
      {{800, 401}, {0, 0, 350, 401}, {350, 0, 450, 120}, {350, 120, 450, 281}},
  };
  for (const auto& c : cases) {
    page->resize(c.page);
    EXPECT_EQ(page->Criteria()->geometry(), c.criteria);
    EXPECT_EQ(page->Channels()->geometry(), c.channels);
    EXPECT_EQ(page->Preview()->geometry(), c.preview);
  }
  EXPECT_TRUE(page->Calendar()->isHidden());
}

TEST_F(FilePageTest, PageCommandsShowThumbnailsOrPassOnToTheMainWindow) {
  // isVisible() is true only while the parents are visible as well, so the page has to be shown
  // before the preview can be judged.
  page->show();
  PostWindowMessage(page, UM_FILE_PAGE_COMMAND, kPageShowView, kViewListButton);
  // Delivered before the preview button's command is posted; otherwise the second command would
  // undo the hiding before the check sees it.
  DeliverPosts();
  EXPECT_FALSE(page->Preview()->isVisible());
  PostWindowMessage(page, UM_FILE_PAGE_COMMAND, kPageShowView, kViewPreviewButton);
  // Four commands go in and three come out. Both apply commands arrive as kPanelApplyCriteria, and
  // 1099 is passed on as nothing.
  for (uintptr_t command :
       {kPageOpenTypedFolder, kPageApplyCriteria, kPageApplyCriteriaToo, uintptr_t{1099}})
    PostWindowMessage(page, UM_FILE_PAGE_COMMAND, command, 0);
  DeliverPosts();
  EXPECT_TRUE(page->Preview()->isVisible());
  const auto commands = MessagesTo(UM_FILE_PANEL_COMMAND);
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].wParam, kPanelOpenTypedFolder);
  EXPECT_EQ(commands[1].wParam, kPanelApplyCriteria);
  EXPECT_EQ(commands[2].wParam, kPanelApplyCriteria);
}

TEST_F(FilePageTest, OffersTheMainWindowItsCriteriaAndResults) {
  const SearchResults& results = SearchedMedium();
  ASSERT_FALSE(results.eventInputNames.empty());
  page->ShowEventTypes(results);
  const std::vector<AlarmTypeEntry>& table = page->Criteria()->Table();
  // Entry 0 does not come from the medium, so the table is one longer than the names and the first
  // name sits at index 1.
  ASSERT_EQ(table.size(), results.eventInputNames.size() + 1);
  EXPECT_EQ(table[1].code, results.eventInputNames.begin()->first);

  // Box numbers follow the table: box 1 selects table[1], and its code is then the only one in the
  // criteria.
  page->Criteria()->Box(1)->click();
  // Only the start is changed here. Its seconds come back as 3, while the end still reads hour 23
  // without any input.
  static_cast<QTimeEdit*>(page->Criteria()->Control(1194))->setTime(QTime(1, 2, 3));
  const SearchCriteria criteria = page->GetCriteria();
  EXPECT_EQ(criteria.codes, std::vector<int32_t>{table[1].code});
  EXPECT_TRUE(criteria.hasRange);
  EXPECT_EQ(criteria.start.wSecond, 3);
  EXPECT_EQ(criteria.end.wHour, 23);
  EXPECT_EQ(page->GetCriteriaFolder(), "");

  page->ShowSearchResults(results);
  const FileGroupRecord& first = results.groups.front();
  EXPECT_TRUE(page->Criteria()->Calendar()->IsRecordDay(
      {first.set.start.wYear, first.set.start.wMonth, first.set.start.wDay}));
  const QDate today = QDate::currentDate();
  const SYSTEMTIME day = page->GetSelectedDay();
  // With no day picked, the page answers with the current date.
  EXPECT_EQ(std::tuple(day.wYear, day.wMonth, day.wDay),
            std::tuple(today.year(), today.month(), today.day()));

  page->SetFileListGroups(ListOf(results.groups));
  EXPECT_EQ(page->FileList()->List()->GetItemCount(), static_cast<int>(results.groups.size()));
  // The shared result is constant, so the played mark is set in a copy. The page is told the index
  // of the changed group, and its own list must then show the mark.
  std::vector<FileGroupRecord> marked = results.groups;
  marked[1].played = 1;
  page->UpdatePlayedMark(ListOf(marked), 1);
  EXPECT_EQ(page->FileList()->Groups()[1].played, 1);
  page->EnableCriteria(false);
  EXPECT_FALSE(page->Criteria()->Box(0)->isEnabled());
}

TEST_F(FilePageTest, LoadingFillsTheBarsAndTellsThePage) {
  const SearchResults& results = SearchedMedium();
  const CGroupList groups = ListOf(results.groups);
  // The preview gets its groups before LoadGroups runs, since the same pass also makes the
  // thumbnails that are checked further down.
  page->SetPreviewGroups(groups, results.pluginName);
  CWndChannelRecord* chart = page->Channels()->Chart();
  // The callback answers whether to stop. True from the start leaves the lane empty; false lets
  // the pass run to its end.
  page->LoadGroups(groups, [] { return true; });
  EXPECT_TRUE(chart->AllLane().IsEmpty()) << "stopped: no bars";
  page->LoadGroups(groups, [] { return false; });
  EXPECT_FALSE(chart->AllLane().IsEmpty());
  DeliverPosts();
  EXPECT_FALSE(page->Preview()->Picture(0).empty()) << "the thumbnails came first";

  // A renamed type reloads the bars from the groups loaded last.
  DeliverPosts();
  // Emptied first, so that bars seen afterwards can only have come from the message.
  chart->Clear();
  PostWindowMessage(page, UM_IO_NAMES_CHANGED, 0, 0);
  DeliverPosts();
  EXPECT_FALSE(chart->AllLane().IsEmpty());
  page->SetFileListGroups({});
  EXPECT_TRUE(chart->AllLane().IsEmpty()) << "a new list starts the bars afresh";
}

TEST_F(FilePageTest, ChannelPanelPlacesChartAndLegend) {
  CDlgFileChannel* channels = page->Channels();
  channels->resize(855, 300);
  // Of the 300 pixels the chart leaves the lowest 10. The legend's buttons start at x 50 and
  // follow at steps of 50; being 40 wide, they leave gaps of 10.
  EXPECT_EQ(channels->Chart()->geometry(), QRect(0, 0, 855, 290));
  const std::map<int, COLORREF> colors = CRecordColorMgr::GetInstance()->GetColors();
  ASSERT_EQ(channels->Legend().size(), colors.size());
  auto button = channels->Legend().begin();
  EXPECT_EQ(button->second->geometry(), QRect(50, 295, 40, 25));
  EXPECT_EQ((++button)->second->geometry(), QRect(100, 295, 40, 25));
  for (const auto& [code, picker] : channels->Legend()) {
    // The legend is keyed by the same codes as the colour map; at() throws for a code the map
    // lacks, which fails the test.
    EXPECT_EQ(picker->GetColor(), colors.at(code)) << code;
    EXPECT_TRUE(picker->isHidden());
    EXPECT_FALSE(picker->isEnabled());
  }

  // New record colours reach the legend with the names-changed message.
  CRecordColorMgr* manager = CRecordColorMgr::GetInstance();
  // The colour manager outlives this test, so the old colour is kept and set again at the end.
  // EXPECT rather than ASSERT lets that last line run after a mismatch.
  const COLORREF old_color = manager->GetColor(1002);
  manager->SetColor(0x123456, 1002);
  PostWindowMessage(page, UM_IO_NAMES_CHANGED, 0, 0);
  DeliverPosts();
  EXPECT_EQ(channels->Legend().at(1002)->GetColor(), 0x123456u);
  manager->SetColor(old_color, 1002);
}

TEST(DeviceChange, EventTypesHaveTheirLines) {
  int data = 0;
  EXPECT_EQ(DeviceChangeEventText(0x8004), " device is gone\n");
  EXPECT_EQ(DeviceChangeEventText(7), " DBT_DEVNODES_CHANGED\n");
  // A type without a text is still described: 8 gives an empty line here but 1 from
  // DescribeDeviceChangeEvent below. Only the null data gives 0.
  EXPECT_EQ(DeviceChangeEventText(8), "");
  EXPECT_EQ(DescribeDeviceChangeEvent(0x8000, &data), 1);
  EXPECT_EQ(DescribeDeviceChangeEvent(8, &data), 1);
  EXPECT_EQ(DescribeDeviceChangeEvent(0x8000, nullptr), 0);
}

}  // namespace

namespace {

// The page as a user sees it after a search: set FILE_PAGE_SHOT to a PNG
// path to keep the picture.
TEST_F(FilePageTest, DrawsTheFilledPage) {
  const SearchResults& results = SearchedMedium();
  // The sink and the page get the same size, so that the page fills the window it is shown in.
  sink.resize(1100, 640);
  page->resize(1100, 640);
  page->ShowEventTypes(results);
  page->ShowSearchResults(results);
  const CGroupList groups = ListOf(results.groups);
  page->SetFileListGroups(groups);
  page->SetPreviewGroups(groups, results.pluginName);
  page->LoadGroups(groups, [] { return false; });
  DeliverPosts();
  const QImage image = GrabImage(page);
  if (const char* path = std::getenv("FILE_PAGE_SHOT")) image.save(path);
  const CDlgFileType* criteria = page->Criteria();
  EXPECT_EQ(PixelAt(image, 100, 250), CDlgFileType::kBackground);
  // The criteria column starts at x 0 of the page, so its last pixel column has the same x in the
  // grabbed image.
  EXPECT_EQ(PixelAt(image, criteria->width() - 1, 300), CDlgFileType::kEdgeColor);
  const QRect list = criteria->FileList()->geometry();
  EXPECT_GT(list.height(), 200) << "the list takes the rest of the column";
}

}  // namespace
