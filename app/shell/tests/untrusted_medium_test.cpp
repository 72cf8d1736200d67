// The main window on media that hold more than recordings: device texts
// that look like markup, and files named like recordings or event logs that
// are FIFOs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/export/dlg_get_picture.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/shell/main_pages.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/tests/program_window_test.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/shell_messages.h"
#include "app/ui/window_message.h"
#include "app/video/dlg_panel_video.h"
#include "app/video/dlg_video.h"
#include "tests/support/program_test_support.h"
#include "tools/medium/medium_generator.h"

namespace fs = std::filesystem;

namespace {

using UntrustedMediumTest = ProgramWindowTest;

// A guard against a search that never ends: after a long wait it keeps
// opening the FIFOs for writing, which lets a reader stuck in its open go on
// to an empty file, so that the test fails rather than hangs.
class FifoReleaser {
 public:
  explicit FifoReleaser(std::vector<std::string> fifos)
      : fifos_(std::move(fifos)), thread_([this] { Run(); }) {}
  ~FifoReleaser() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // True once a reader may have been let go.
  bool Released() const { return released_; }

 private:
  void Run() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (wake_.wait_for(hold, std::chrono::seconds(120), [this] { return stop_; })) return;
    released_ = true;
    while (!wake_.wait_for(hold, std::chrono::milliseconds(10), [this] { return stop_; })) {
      for (const std::string& fifo : fifos_) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
      }
    }
  }

  const std::vector<std::string> fifos_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

// Puts a FIFO in the place of a file of the medium.
std::string ReplaceWithFifo(const std::string& path) {
  fs::remove(path);
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}

TEST_F(UntrustedMediumTest, AFifoNamedLikeARecordingOrEventLogIsPassedOver) {
  const struct {
    const char* format;
    const char* eventLogs;
    const char* log;  // the event log that becomes a FIFO, in the day folder
  } cases[] = {{"264", "tesk", "tesk.log"},
               {"avi", "pellam", "Alarm_20130501.bin"},
               {"grec", "", ""},
               {"h264", "", ""},
               {"krel", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    MediumOptions options = SmallMediumOptions(
        fs::path(std::getenv("HOME")) / (std::string("fifo-") + c.format), 1, 2, 2);
    fs::remove_all(options.root);
    options.formats = {c.format};
    options.eventLogs = c.eventLogs;
    MediumResult medium;
    std::string error;
    ASSERT_TRUE(GenerateMedium(options, medium, &error)) << error;
    // The second period's recording and an event log are FIFOs.
    std::vector<std::string> fifos;
    std::string real;
    for (const GeneratedRecording& recording : medium.recordings) {
      if (recording.info.period == 1)
        fifos.push_back(ReplaceWithFifo(recording.path));
      else
        real = recording.path;
    }
    if (*c.log) fifos.push_back(ReplaceWithFifo(medium.dayFolders.front() + c.log));

    CQuillonDlg main(std::make_unique<CMainPages>());
    main.resize(1200, 760);
    main.show();
    const FifoReleaser releaser(fifos);
    ASSERT_EQ(main.OpenFolder(options.root + "/", true), 1);
    ASSERT_TRUE(PumpUntil([&] { return !main.VideoGroups().empty() && !main.IsLoadingVisible(); }));
    EXPECT_FALSE(releaser.Released()) << "the search waited on a FIFO";
    ASSERT_EQ(main.Results().groups.size(), 1u);
    EXPECT_EQ(main.Results().groups[0].set.paths[0], real);
    main.done(0);
  }
}

// The labels under root that show one of the texts; each must lay out the
// whole text as typed (rich text would drop the tags and break the line).
int ExpectLabelsShowAsTyped(const QWidget* root, const QStringList& texts) {
  int found = 0;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    const QString shown = label->text();
    if (std::none_of(texts.begin(), texts.end(),
                     [&](const QString& t) { return shown.contains(t); }))
      continue;
    ++found;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << shown.toStdString();
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(shown))
        << shown.toStdString();
  }
  return found;
}

TEST_F(UntrustedMediumTest, DeviceTextsThatLookLikeMarkupShowAsTyped) {
  MediumOptions options =
      SmallMediumOptions(fs::path(std::getenv("HOME")) / "markup-medium", 2, 2, 1);
  fs::remove_all(options.root);
  options.eventLogs = "tesk";
  options.texts = {"<b>Ali</b><br>Veli", "<i>Truck</i> 7", "<u>Door</u>"};
  MediumResult medium;
  std::string error;
  ASSERT_TRUE(GenerateMedium(options, medium, &error)) << error;
  const QStringList typed{QString::fromStdString(options.texts.driver),
                          QString::fromStdString(options.texts.vehicle),
                          QString::fromStdString(options.texts.firstInput)};

  CQuillonDlg main(std::make_unique<CMainPages>());
  main.resize(1200, 760);
  main.show();
  ASSERT_EQ(main.OpenFolder(options.root + "/", true), 1);
  ASSERT_TRUE(PumpUntil([&] { return !main.VideoGroups().empty() && !main.IsLoadingVisible(); }));
  ExpectLabelsShowAsTyped(&main, typed);

  PostWindowMessage(&main, UM_PICKER_SELECT, 0, 0);
  CDlgVideo* video = static_cast<CMainPages*>(main.Pages())->VideoPanel()->Video();
  ASSERT_TRUE(PumpUntil([&] { return video->IsOpen() && main.CurrentPage() == 1; }));
  ExpectLabelsShowAsTyped(&main, typed);

  int reportLabels = 0;
  CDialogAnswer answer([&](QDialog& box) {
    if (dynamic_cast<CDlgGetPicture*>(&box)) {
      box.show();
      reportLabels = ExpectLabelsShowAsTyped(&box, typed);
    }
    return int(QDialog::Rejected);
  });
  video->OnCommand(CDlgCtrlBar::kReport);
  EXPECT_EQ(answer.Count(), 1);
  EXPECT_EQ(reportLabels, 1) << "the driver's line";
  main.Pages()->StopPlayback();
  main.done(0);
}

}  // namespace
