// CKamuer over the real engine and generated groups, the password prompt
// answered through the dialog seam.
#include "app/playback/kamuer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "app/core/app_folders.h"
#include "app/core/setting.h"
#include "app/playback/dlg_password.h"
#include "app/playback/tests/engine_group.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "tools/medium/telemetry.h"

namespace {

// Opens the group of format in medium with one cell window per channel.
class OpenGroup {
 public:
  // A channel number, a window and a path belong together by their index in the three lists, so
  // there are as many cells as paths.
  OpenGroup(const MediumResult& medium, const std::string& format)
      : paths_(GroupPaths(medium, format)), cells_(paths_.size()) {}
  // With the plug-in that accepts the first recording, as the program does.
  int Open(CKamuer& player, bool promptAllowed = true) const {
    // Zero-filled, so that a group without paths sets an empty plug-in name.
    char plugin[48] = {};
    if (!paths_.empty()) _KAMU_CheckFileName(paths_[0].c_str(), plugin);
    player.SetPluginName(plugin);
    // The tests below rely on three results: 0 for an open group, 1 for paths that are refused and
    // 2 when no password opens the group.
    return player.OpenFile(paths_, cells_.Channels(), cells_.Handles(), promptAllowed);
  }
  size_t Size() const { return paths_.size(); }

 private:
  // Has to stay declared before cells_, because members are initialised in this order and cells_
  // takes its count from paths_.
  std::vector<std::string> paths_;
  CCellWindows cells_;
};

std::string TempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name))
      .string();
}

// What the remembered-password file gives a fresh start.
std::vector<std::string> RememberedPasswords() {
  // A second settings object reads the stored file by itself, so passwords that the shared
  // instance holds only in memory do not appear.
  CSetting fresh(AppFolders::Default());
  fresh.Load({"tarnview"});
  return PasswordTexts(fresh.GetPasswordList());
}

TEST(Kamuer, WithoutAGroupEveryCallDoesNothing) {
  CKamuer player;
  GpsRecord gps{};
  FileInfo info{};
  const int flags[1] = {1};
  EXPECT_FALSE(player.IsOpen());
  EXPECT_FALSE(player.Play());
  EXPECT_FALSE(player.Pause(true));
  EXPECT_FALSE(player.IsPaused());
  EXPECT_FALSE(player.Stop());
  EXPECT_FALSE(player.Faster());
  // 0 is normal speed, which is also the value without a group.
  EXPECT_EQ(player.GetRate(), 0);
  EXPECT_FALSE(player.Seek(1000));
  EXPECT_EQ(player.GetPlayTime(), 0);
  EXPECT_EQ(player.GetDuration(), 0);
  EXPECT_FALSE(player.PlaySound(0));
  EXPECT_FALSE(player.IsMuted());
  EXPECT_FALSE(player.SetVolume(50));
  EXPECT_EQ(player.GetVolume(), 100);  // the engine's own until one is set
  EXPECT_FALSE(player.CaptureBmp(TempFile("none.bmp"), 0));
  EXPECT_FALSE(player.GetFirstFrameBmp(TempFile("none.bmp")));
  EXPECT_FALSE(player.ReadFirstGpsInfo(gps));
  EXPECT_FALSE(player.ShowOsdTextW("text", 0, 0, false));
  EXPECT_FALSE(player.GetFileInfo(info));
  EXPECT_FALSE(player.SetColourParams(flags, 1, 2, 3, 4));
  EXPECT_FALSE(player.SetInfoFrameCallback(nullptr, nullptr));
  player.CloseFile();
  // The refused picture calls must not leave an empty file behind either.
  EXPECT_FALSE(std::filesystem::exists(TempFile("none.bmp")));
}

TEST(Kamuer, PlainGroupPlaysPausesStopsAndWritesPictures) {
  // Any prompt would be cancelled and counted. The count of 0 below proves that a group without a
  // password asks for none.
  CDialogAnswer noPrompt([](QDialog&) { return IDCANCEL; });
  const OpenGroup group(Groups().plain, "264");
  ASSERT_EQ(group.Size(), 2u);
  CKamuer player;
  ASSERT_EQ(group.Open(player), 0);
  EXPECT_EQ(noPrompt.Count(), 0);
  // The group was generated with 4 seconds. The 200 ms leave room for where its last frame falls.
  EXPECT_NEAR(player.GetDuration(), 4000, 200);
  // The first fix of the generated track, read before playing (which rewinds).
  GpsRecord gps{};
  ASSERT_TRUE(player.ReadFirstGpsInfo(gps));
  // The generator's own sample for the start of the recording is the expected value, so the
  // position went through writing and reading unchanged.
  const TelemetrySample start = SampleTelemetry(0, 0, false);
  EXPECT_NEAR(gps.longitude, start.longitude, 1e-6);
  EXPECT_NEAR(gps.latitude, start.latitude, 1e-6);

  EXPECT_TRUE(player.Play());
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(player.Pause(true));
  EXPECT_TRUE(player.IsPaused());
  // The group stays open across Stop and plays again.
  EXPECT_TRUE(player.Stop());
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.IsPaused());
  EXPECT_TRUE(player.IsOpen());
  EXPECT_TRUE(player.Play());
  EXPECT_TRUE(player.Seek(2000));

  const std::string first = TempFile("first.bmp"), later = TempFile("later.bmp");
  EXPECT_TRUE(player.GetFirstFrameBmp(first));
  EXPECT_TRUE(player.GetFrameBmp(later, 3000));
  for (const std::string& path : {first, later}) {
    const QImage picture(QString::fromStdString(path), "BMP");
    // The pictures have the size of the generated video, not that of some window.
    EXPECT_EQ(picture.size(), QSize(176, 144)) << path;
    std::filesystem::remove(path);
  }

  player.CloseFile();
  EXPECT_FALSE(player.IsOpen());
  EXPECT_FALSE(player.Play());
}

TEST(Kamuer, RatesStopAtTheirEndsAndEveryOpenStartsAtNormalSpeed) {
  const OpenGroup group(Groups().plain, "grec");
  CKamuer player;
  ASSERT_EQ(group.Open(player), 0);
  // Faster() and Slower() go on returning true when the rate stands at its end. Only the rate
  // stops changing, so the result cannot be used to detect the limit.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(player.Faster());
  EXPECT_EQ(player.GetRate(), CKamuer::kMaxRate);
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(player.Slower());
  EXPECT_EQ(player.GetRate(), -CKamuer::kMaxRate);
  // Opened again without CloseFile() in between: the player must replace its group and drop the
  // rate left from before.
  ASSERT_EQ(group.Open(player), 0);
  EXPECT_EQ(player.GetRate(), 0);
  player.Faster();
  EXPECT_TRUE(player.Stop());
  EXPECT_EQ(player.GetRate(), 0);
}

TEST(Kamuer, SoundFollowsOneChannelAndTheVolumeOutlivesTheGroup) {
  const OpenGroup group(Groups().plain, "264");
  CKamuer player;
  ASSERT_EQ(group.Open(player), 0);
  // A group opens without sound, and sound starts only with PlaySound().
  EXPECT_TRUE(player.IsMuted());
  ASSERT_TRUE(player.Play());
  EXPECT_TRUE(player.PlaySound(1));
  EXPECT_FALSE(player.IsMuted());
  EXPECT_EQ(player.GetSoundChannel(), 1);
  // Choosing another channel moves the sound there, with no StopSound() needed first.
  EXPECT_TRUE(player.PlaySound(0));
  EXPECT_EQ(player.GetSoundChannel(), 0);
  EXPECT_TRUE(player.StopSound());
  EXPECT_TRUE(player.IsMuted());
  EXPECT_TRUE(player.SetVolume(40));

  EXPECT_TRUE(player.PlaySound(1));
  // Stop gives up the sound channel as well, and -1 stands for none.
  player.Stop();
  EXPECT_TRUE(player.IsMuted());
  EXPECT_EQ(player.GetSoundChannel(), -1);
  player.CloseFile();
  ASSERT_EQ(group.Open(player), 0);
  // The volume belongs to the player and not to the group, so it is still 40 after closing and
  // opening again.
  EXPECT_EQ(player.GetVolume(), 40);
}

TEST(Kamuer, ColourFlagsReachEveryChannelOfALargeGroup) {
  const OpenGroup group(Groups().wide, "264");
  ASSERT_EQ(group.Size(), 10u);
  CKamuer player;
  ASSERT_EQ(group.Open(player), 0);
  // The settings keep switches for eight channels; the engine reads one per
  // channel of the group, here ten (the sanitizer sees any read past them).
  const std::vector<int> eight(8, 1);
  EXPECT_TRUE(player.SetColourParams(eight, 10, 0, 20, 30));
  // An empty list of switches is accepted as well, though the group still has ten channels to
  // serve.
  EXPECT_TRUE(player.SetColourParams({}, 0, 0, 0, 0));
}

TEST(Kamuer, PathsThatDoNotFitAreRefusedBeforeTheEngine) {
  // 309 characters in all: 5 for the folder, 300 for the name and 4 for the extension.
  const std::string tooLong = "/tmp/" + std::string(300, 'a') + ".264";
  CCellWindows cells(1);
  CKamuer player;
  EXPECT_EQ(player.OpenFile({&tooLong, 1}, cells.Channels(), cells.Handles(), true), 1);
  const OpenGroup group(Groups().plain, "264");
  // The same player opens a good group afterwards, so the refusal leaves no state behind. With a
  // group open, the false results below can only come from the paths.
  ASSERT_EQ(group.Open(player), 0);
  EXPECT_FALSE(player.CaptureBmp(tooLong, 0));
  EXPECT_FALSE(player.CaptureBmp("", 0));
}

// --- Encrypted groups ----------------------------------------------------------------

class KamuerPasswordTest : public testing::Test {
 protected:
  // Also called between the cases of the prompt test, which need an empty password list and the
  // save setting at 1 each time.
  void SetUp() override {
    setting_->ClearSavedPassword();
    setting_->SetSavePassword(1);
  }
  // The settings are shared by all tests of the program, so passwords left here could open a
  // locked group elsewhere without a prompt.
  void TearDown() override { setting_->ClearSavedPassword(); }

  CSetting* setting_ = CSetting::GetInstance();
};

// One answer of the prompt: the text typed (none: Cancel) and the save box.
struct PromptAnswer {
  std::optional<std::string> typed;
  bool save = true;
};

struct PromptCase {
  const char* name;
  std::vector<PromptAnswer> answers;
  int result;
  std::vector<std::string> runList;     // this run's passwords afterwards
  std::vector<std::string> remembered;  // what the next start reads
  int saveSetting;
};

TEST_F(KamuerPasswordTest, PromptAnswersDecideTheOpenAndWhatIsKept) {
  // A typed password joins this run's list even if it is wrong, but only one that opened the group
  // with the box ticked is remembered. The save setting follows the box at each OK: in the last
  // case it ends at 0 although the open failed, while a plain Cancel leaves it at 1.
  const PromptCase cases[] = {
      {"right, saved", {{kGroupPassword, true}}, 0, {kGroupPassword}, {kGroupPassword}, 1},
      {"right, not saved", {{kGroupPassword, false}}, 0, {kGroupPassword}, {}, 0},
      {"wrong, then right",
       {{"wrong", true}, {kGroupPassword, true}},
       0,
       {"wrong", kGroupPassword},
       {kGroupPassword},
       1},
      {"cancel", {{std::nullopt}}, 2, {}, {}, 1},
      {"wrong, then cancel", {{"wrong", false}, {std::nullopt}}, 2, {"wrong"}, {}, 0},
  };
  const OpenGroup group(Groups().locked, "264");
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Counts the answers used, and comparing it with the size of the list below shows that the
    // prompt came back after each wrong password.
    size_t asked = 0;
    CDialogAnswer answer([&](QDialog& box) {
      // A cast to a reference throws when another kind of dialog opens, so a wrong box cannot pass
      // unnoticed.
      auto& prompt = dynamic_cast<CDlgPassword&>(box);
      // With the answers used up, Cancel ends the asking, which would otherwise go on for ever.
      if (asked >= c.answers.size()) return IDCANCEL;
      const PromptAnswer& a = c.answers[asked++];
      if (!a.typed) return IDCANCEL;
      QTest::keyClicks(prompt.PasswordEdit(), QString::fromStdString(*a.typed));
      prompt.SaveBox()->setChecked(a.save);
      // The text and the box have to be set before this, as it takes both and closes the prompt
      // with a result.
      prompt.OnOK();
      return prompt.result();
    });
    CKamuer player;
    EXPECT_EQ(group.Open(player), c.result);
    EXPECT_EQ(player.IsOpen(), c.result == 0);
    EXPECT_EQ(player.GetRate(), 0);
    EXPECT_EQ(asked, c.answers.size());
    EXPECT_EQ(PasswordTexts(setting_->GetPasswordList()), c.runList);
    EXPECT_EQ(RememberedPasswords(), c.remembered);
    EXPECT_EQ(setting_->GetSavePassword(), c.saveSetting);
  }
}

TEST_F(KamuerPasswordTest, APasswordOfThisRunOpensWithoutAPrompt) {
  PasswordEntry entry{};
  std::strcpy(entry.text, kGroupPassword);
  setting_->AddPassword(entry, false);
  CDialogAnswer answer([](QDialog&) { return IDCANCEL; });
  const OpenGroup group(Groups().locked, "264");
  CKamuer player;
  EXPECT_EQ(group.Open(player), 0);
  // The password came from the list, since a prompt would have been cancelled and counted.
  EXPECT_EQ(answer.Count(), 0);
}

TEST_F(KamuerPasswordTest, WorkersAndOpensWithoutPromptAnswerTwo) {
  CDialogAnswer answer([](QDialog&) { return IDCANCEL; });
  // The windows are created on the GUI thread, as Qt requires of widgets. The worker only uses
  // their handles.
  const OpenGroup group(Groups().locked, "264");
  CKamuer onGui;
  EXPECT_EQ(group.Open(onGui, false), 2);
  int onWorker = -1;
  std::thread worker([&] {
    CKamuer player;
    // Prompting is allowed in this call, yet the result must be 2 without a dialog, because a
    // dialog may run only on the GUI thread.
    onWorker = group.Open(player, true);
  });
  // After the join the plain int can be read without a lock or an atomic.
  worker.join();
  EXPECT_EQ(onWorker, 2);
  EXPECT_EQ(answer.Count(), 0);
}

// True once done() holds; false after a minute (a guard against a hang).
bool WaitUntil(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    // The condition is tested before the clock, so done() runs at least once and a success just at
    // the limit still counts.
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(KamuerPasswordTest, WorkersOpenWithACopyWhileTheListGrows) {
  const OpenGroup group(Groups().locked, "264");
  std::atomic<bool> opened{false}, stop{false};
  std::atomic<int> attempts{0};
  std::thread worker([&] {
    CKamuer player;
    while (!opened && !stop) {
      // The flag is set by the worker alone and ends its loop. A failed open returns here and is
      // tried again with whatever the list then holds.
      opened = group.Open(player, false) == 0 && player.IsOpen();
      ++attempts;
    }
  });
  // The list is replaced many times while the worker opens with it: none of
  // the wrong passwords opens the group.
  PasswordEntry wrong{};
  std::strcpy(wrong.text, "wrong");
  const bool raced = WaitUntil([&] {
    for (int i = 0; i < 20; ++i) setting_->AddPassword(wrong, false);
    // Three finished attempts make sure that the worker was opening while the list was being
    // changed.
    return attempts >= 3;
  });
  // Taken before the right password is added. Read any later, it could not tell which password
  // opened the group.
  const bool openedWithWrongOnes = opened;
  // The password added last reaches the worker's next attempt.
  PasswordEntry right{};
  std::strcpy(right.text, kGroupPassword);
  setting_->AddPassword(right, false);
  const bool openedWithTheRightOne = WaitUntil([&] { return opened.load(); });
  // Without this the worker would loop for ever if the right password never opened the group, and
  // the join would hang.
  stop = true;
  worker.join();
  // The checks wait until the thread is joined, because leaving the test with a running
  // std::thread object would terminate the program.
  EXPECT_TRUE(raced) << attempts << " attempts";
  EXPECT_FALSE(openedWithWrongOnes);
  EXPECT_TRUE(openedWithTheRightOne) << attempts << " attempts";
}

}  // namespace
