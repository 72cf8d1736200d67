// CAVConvertor over the real engine and generated groups; the output is
// checked with ffprobe.
#include "app/playback/av_convertor.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "app/core/setting.h"
#include "app/playback/dlg_password.h"
#include "app/playback/tests/engine_group.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/message_box_types.h"

namespace {

// The end report of a conversion, from the conversion thread.
struct ConvertEnd {
  // Guards value, which the conversion thread writes in OnConvert and the test thread reads in
  // Wait.
  std::mutex mutex;
  std::condition_variable changed;
  // Stays -1 until the end is reported, so -1 is also what Wait returns when it gives up.
  int value = -1;

  static void OnConvert(int kind, int value, void* user) {
    // Kind 1 carries the end result; reports of another kind must leave value alone or Wait would
    // return too early.
    if (kind != 1) return;
    auto* self = static_cast<ConvertEnd*>(user);
    const std::lock_guard<std::mutex> hold(self->mutex);
    self->value = value;
    self->changed.notify_all();
  }
  // The condition is tested before sleeping, so a report that came in before this call is not
  // lost. After 60 seconds without one it returns -1 and the caller's check fails instead of
  // hanging.
  int Wait() {
    std::unique_lock<std::mutex> hold(mutex);
    changed.wait_for(hold, std::chrono::seconds(60), [this] { return value != -1; });
    return value;
  }
};

// Asks ffprobe for the codec name of the first video stream and cuts the line end. The result is
// empty when the pipe can't be opened or ffprobe prints nothing; the pipe is closed with pclose on
// each way out.
std::string CodecOf(const std::string& path) {
  const std::string command =
      "ffprobe -v error -select_streams v:0 -show_entries "
      "stream=codec_name -of default=nw=1:nk=1 '" +
      path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  char line[64] = {};
  if (!pipe || !std::fgets(line, sizeof line, pipe.get())) return {};
  return std::string(line, strcspn(line, "\n"));
}

class AVConvertorTest : public testing::Test {
 protected:
  // Cleared before and after, so that a password typed in one test can't open the locked group in
  // another without a prompt.
  void SetUp() override { CSetting::GetInstance()->ClearSavedPassword(); }
  void TearDown() override { CSetting::GetInstance()->ClearSavedPassword(); }

  // Numbers the channels 0, 1, ... in path order and sizes widths_ and heights_ before the call,
  // which fills them in. The vectors belong to the fixture, so two calls must not run at the same
  // time.
  int Open(CAVConvertor& convertor, const MediumResult& medium, bool promptAllowed = true) {
    paths_ = GroupPaths(medium, "264");
    channels_.assign(paths_.size(), 0);
    for (size_t i = 0; i < paths_.size(); ++i) channels_[i] = static_cast<int>(i);
    widths_.assign(paths_.size(), 0);
    heights_.assign(paths_.size(), 0);
    return convertor.OpenConvert(nullptr, paths_, channels_, 0, 0, widths_, heights_,
                                 promptAllowed);
  }

  std::vector<std::string> paths_;
  std::vector<int> channels_, widths_, heights_;
};

TEST_F(AVConvertorTest, ConvertsAGroupIntoAnAviFile) {
  CAVConvertor convertor;
  ASSERT_EQ(Open(convertor, Groups().plain), 0);
  EXPECT_EQ(widths_, (std::vector<int>{176, 176}));
  EXPECT_EQ(heights_, (std::vector<int>{144, 144}));
  // Declared after the convertor and so destroyed before it; CloseConvert below ends the
  // conversion while this object still lives.
  ConvertEnd end;
  EXPECT_TRUE(convertor.SetConvertCallback(&end, &ConvertEnd::OnConvert));
  const int flags[2] = {1, 1};
  EXPECT_TRUE(convertor.SetConvertColourParams(flags, 0, 0, 0, 0));
  // The process id in the name keeps test programs running side by side from writing the same
  // file.
  const std::string out =
      (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-convert.avi"))
          .string();
  ASSERT_TRUE(convertor.StartConvert(out, 0, 2000));
  EXPECT_EQ(end.Wait(), 0);
  convertor.CloseConvert();
  EXPECT_EQ(CodecOf(out), "h264");
  std::filesystem::remove(out);
}

TEST_F(AVConvertorTest, WithoutAConversionCallsDoNothing) {
  CAVConvertor convertor;
  EXPECT_FALSE(convertor.StartConvert("/tmp/never.avi", 0, 1000));
  EXPECT_TRUE(convertor.StopConvert());
  EXPECT_TRUE(convertor.SetConvertCallback(nullptr, nullptr));
  EXPECT_TRUE(convertor.SetConvertColourParams({}, 0, 0, 0, 0));
  convertor.CloseConvert();
  EXPECT_FALSE(std::filesystem::exists("/tmp/never.avi"));
}

TEST_F(AVConvertorTest, OpeningAgainReleasesTheFirstConversion) {
  CAVConvertor convertor;
  ASSERT_EQ(Open(convertor, Groups().plain), 0);
  // The leak checker at exit sees a conversion that was overwritten.
  ASSERT_EQ(Open(convertor, Groups().plain), 0);
  EXPECT_TRUE(convertor.IsOpen());
}

TEST_F(AVConvertorTest, EncryptedGroupAsksOnTheGuiThreadOnly) {
  // Counts the prompts: the first gets the right password, a later one is cancelled.
  int asked = 0;
  CDialogAnswer answer([&](QDialog& box) {
    auto& prompt = dynamic_cast<CDlgPassword&>(box);
    if (++asked > 1) return IDCANCEL;
    QTest::keyClicks(prompt.PasswordEdit(), kGroupPassword);
    prompt.OnOK();
    return prompt.result();
  });
  CAVConvertor onWorker;
  std::thread worker([&] { EXPECT_EQ(Open(onWorker, Groups().locked), 2); });
  // Must come before the next Open, because the worker fills the fixture's vectors, and before
  // onWorker and asked are read here.
  worker.join();
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(onWorker.IsOpen());

  CAVConvertor convertor;
  EXPECT_EQ(Open(convertor, Groups().locked), 0);
  EXPECT_EQ(asked, 1);
  // Cancel ends the attempt quietly.
  CSetting::GetInstance()->ClearSavedPassword();
  CAVConvertor cancelled;
  EXPECT_EQ(Open(cancelled, Groups().locked), 2);
  // The password saved by the opening above was cleared, so this one had to ask again and got the
  // cancel.
  EXPECT_EQ(asked, 2);
}

}  // namespace
