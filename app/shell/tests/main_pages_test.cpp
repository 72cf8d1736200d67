// The main window with its real pages: a searched medium reaches the video
// page's picker, a picked group plays on the video page with the map and the
// charts following it, and full screen is left with Esc on the page.
#include "app/shell/main_pages.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/playback/dlg_curve.h"
#include "app/playback/media_libraries.h"
#include "app/playback/wnd_picker.h"
#include "app/playback/wnd_picker_manager.h"
#include "app/shell/map_library_start.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/setting.h"
#include "app/shell/shell_messages.h"
#include "app/shell/tests/program_test_support.h"
#include "app/shell/tests/shell_window_env.h"
#include "app/ui/window_message.h"
#include "app/ui/wnd_frame.h"
#include "app/video/dlg_panel_video.h"
#include "app/video/dlg_video.h"

namespace {

class MainPagesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitMediaLibraries();
    InitMapLibrary();
  }
  static void TearDownTestSuite() {
    UnInitMapLibrary();
    UnInitMediaLibraries();
  }
  void SetUp() override {
    CSetting::GetInstance()->Load({"tarnview"});
    UseEnglishTexts();
  }
  void TearDown() override { CSetting::Release(); }
};

TEST_F(MainPagesTest, PickedGroupPlaysOnTheVideoPageAndEscLeavesFullScreen) {
  CQuillonDlg main(std::make_unique<CMainPages>());
  main.resize(1200, 760);
  main.show();
  auto* pages = static_cast<CMainPages*>(main.Pages());
  CDlgPanelVideo* panel = pages->VideoPanel();
  EXPECT_EQ(main.Pages()->MapHost(), panel->MapHost()->GetInnerWindow());
  EXPECT_EQ(&main.Pages()->Telemetry(), static_cast<CTelemetryView*>(panel));

  ASSERT_EQ(main.OpenFolder(GeneratedMedium(), true), 1);
  ASSERT_TRUE(PumpUntil([&] { return !main.VideoGroups().empty(); }));
  const int groups = static_cast<int>(main.VideoGroups().size());
  EXPECT_EQ(panel->Picker()->Picker()->GetCount(), std::max(groups, 10));
  EXPECT_FALSE(panel->Picker()->Picker()->GetItem(0).placeholder);

  PostWindowMessage(&main, UM_PICKER_SELECT, 1, 0);
  CDlgVideo* video = panel->Video();
  ASSERT_TRUE(PumpUntil([&] { return video->IsOpen(); }));
  EXPECT_EQ(video->CurrentGroup(), 1);
  EXPECT_TRUE(PumpUntil([&] { return main.CurrentPage() == 1; })) << "the page shows itself";
  EXPECT_EQ(main.Pages()->Telemetry().GetFileInfo().durationMs, 2000u);
  EXPECT_EQ(panel->Picker()->Picker()->GetSelected(), 1);

  main.ToggleFullScreen();
  EXPECT_TRUE(panel->IsFullScreen());
  EXPECT_EQ(panel->Video()->size(), panel->size());
  QTest::keyClick(panel, Qt::Key_Escape);
  EXPECT_FALSE(main.IsFullScreen());
  EXPECT_FALSE(panel->IsFullScreen());
  EXPECT_TRUE(main.isVisible()) << "Esc in full screen does not close";
  main.Pages()->StopPlayback();
  EXPECT_FALSE(video->IsOpen());
  main.done(0);
}

}  // namespace
