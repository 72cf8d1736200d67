// The seek bar held by the user while the video page moves on to the next
// group by itself: the drag belongs to the group it began in.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <algorithm>

#include "app/core/setting.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/playback/dlg_password.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/static_progress.h"
#include "app/video/dlg_video.h"
#include "app/video/tests/video_test_owner.h"
#include "tests/support/program_test_support.h"

namespace {

constexpr char kPassword[] = "secret";

// Ten-second ".264" groups of one channel, locked with the password when
// one is given.
std::vector<FileGroupRecord> Groups(const std::string& name, int periods,
                                    const std::string& password = {}) {
  MediumOptions options = SmallMediumOptions({}, 1, 10, periods);
  options.password = password;
  return MakeGroups(options, name);
}

class SeekDragTest : public testing::Test {
 protected:
  void SetUp() override {
    page.resize(800, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  }
  void TearDown() override {
    page.StopPlayback();
    CSetting::GetInstance()->ClearSavedPassword();
  }

  // Waits for the next tick of the page's progress timer: the tick sets the
  // time text again, here first set to a time the group never reaches.
  bool NextProgressTick() {
    page.ControlBar()->SetPlayTime(99 * 3600);
    const QString marked = page.ControlBar()->TimeText();
    return PumpUntil([&] { return page.ControlBar()->TimeText() != marked; });
  }

  bool Sought() const { return std::ranges::count(owner.calls, "track") > 0; }

  CVideoTestOwner owner;
  CDlgVideo page{nullptr, &owner};
};

// The button is pressed through the page's window, as the platform delivers
// it, and held while the first group ends. An encrypted next group asks for
// its password in a modal box over the page first, which takes the release.
TEST_F(SeekDragTest, ADragHeldIntoTheNextGroupSeeksNothingThereAndTheBarFollowsIt) {
  const std::vector<FileGroupRecord> plain = Groups("plain", 2);
  const std::vector<FileGroupRecord> locked = Groups("locked", 1, kPassword);
  const struct {
    const char* name;
    const FileGroupRecord& next;
    int prompts;
  } cases[] = {{"plain next group", plain[1], 0}, {"encrypted next group", locked[0], 1}};
  CStaticProgress* bar = page.ControlBar()->Progress();
  QWindow* window = page.windowHandle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSetting::GetInstance()->ClearSavedPassword();
    page.SetGroups(ListOf({plain[0], c.next}));
    page.SetPluginName(PluginOf(plain[0]).c_str());
    ASSERT_TRUE(page.PlayGroup(0));
    // Near its end, so that the group ends while the button is held.
    page.OnSeekBar(CDlgCtrlBar::kProgressId, page.Player().GetDuration() - 500);
    owner.calls.clear();

    const int x = bar->width() * 3 / 4;
    const int held = bar->PositionFromX(x);
    const QPoint at = bar->mapTo(&page, QPoint(x, bar->height() / 2));
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    int prompts = 0;
    CDialogAnswer answer([&](QDialog& box) {
      ++prompts;
      box.setWindowModality(Qt::ApplicationModal);
      box.show();
      QTest::mouseRelease(window, Qt::LeftButton, {}, at);
      auto& prompt = dynamic_cast<CDlgPassword&>(box);
      QTest::keyClicks(prompt.PasswordEdit(), kPassword);
      prompt.SaveBox()->setChecked(false);
      prompt.OnOK();
      return prompt.result();
    });
    ASSERT_TRUE(PumpUntil([&] { return page.CurrentGroup() == 1 && page.IsOpen(); }));
    EXPECT_EQ(prompts, c.prompts);
    // Paused, the group stays where it is unless something seeks it.
    page.OnCommand(CDlgCtrlBar::kPlay);
    ASSERT_TRUE(page.Player().IsPaused());
    if (prompts == 0) QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    ProcessEvents();
    EXPECT_FALSE(Sought()) << "the release seeks nothing in the new group";

    ASSERT_TRUE(NextProgressTick());
    EXPECT_EQ(bar->GetPos(), page.Player().GetPlayTime()) << "the bar follows the new group";
    EXPECT_LT(bar->GetPos(), held) << "which plays from its start";
    page.StopPlayback();
  }
}

}  // namespace
