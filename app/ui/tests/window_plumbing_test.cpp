// The pieces every window of the program shares: the dialog seam, dialog
// units and posts to windows that may have closed.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <atomic>
#include <thread>

#include "app/ui/dialog_seam.h"
#include "app/ui/dialog_units.h"
#include "app/ui/post_target.h"
#include "app/ui/tests/qt_app.h"
#include "platform/window/native_window.h"

namespace {

TEST(DialogSeamTest, InnermostAnswerAnswersAndNothingBlocks) {
  QDialog box;
  CDialogAnswer outer([](QDialog&) { return 5; });
  EXPECT_EQ(RunModal(box), 5);
  {
    // While it lives, the newer answer takes the calls; the end of its scope hands them back to
    // the outer one.
    CDialogAnswer inner([](QDialog&) { return 7; });
    EXPECT_EQ(RunModal(box), 7);
    EXPECT_EQ(inner.Count(), 1);
  }
  EXPECT_EQ(RunModal(box), 5);
  // The outer answer counts the calls before and after the inner scope, not the one inside it.
  EXPECT_EQ(outer.Count(), 2);
}

TEST(DialogSeamTest, ChoosersReturnWhatTheAnswerSelects) {
  const std::string folder = MakeTempFolder();
  const QString file = WriteSolidPicture("chosen.png", 2, 2, 0);
  CDialogAnswer answer([&](QDialog& box) {
    // The cast holds because this answer only ever meets the file and folder choosers called
    // below.
    auto& chooser = static_cast<QFileDialog&>(box);
    if (chooser.fileMode() == QFileDialog::Directory) {
      // The trailing '/' is cut off for the dialog and added again in the comparison below.
      chooser.selectFile(QString::fromStdString(folder.substr(0, folder.size() - 1)));
    } else {
      chooser.selectFile(file);
    }
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(ChooseOpenFiles(nullptr, {}, "picture (*.png)"), QStringList{file});
  EXPECT_EQ((ChooseFolder(nullptr, {}) + "/").toStdString(), folder);
  // Created last, this answer takes over from the one above, and a rejected dialog yields an empty
  // list.
  CDialogAnswer cancel([](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_TRUE(ChooseOpenFiles(nullptr, {}, {}).isEmpty());
}

TEST(DialogUnitsTest, FixedBaseUnitsRoundHalfAwayFromZero) {
  // Pixels are x * 6 / 4 and y * 13 / 8: 187 gives 280.5, rounded to 281, and 96 gives exactly
  // 156. The negative case below, -3, gives -4.5 and rounds to -5.
  EXPECT_EQ(DialogSize(187, 96), QSize(281, 156));
  EXPECT_EQ(DialogSize(238, 161), QSize(357, 262));
  EXPECT_EQ(DialogRect(130, 65, 50, 14), QRect(195, 106, 75, 23));
  EXPECT_EQ(DialogUnitsToPixelsX(-3), -5);
}

TEST(PostTargetTest, PostsFromAWorkerArriveWhileTheWindowIsOpen) {
  MessageSink sink;
  CPostGuard guard(&sink);
  const PostHandle handle = guard.Handle();
  std::thread worker([handle] {
    for (int i = 0; i < 100; ++i) handle.Post(WM_USER + 1, i, 0);
  });
  // All 100 posts are queued once the worker has ended; ProcessEvents then delivers them on this
  // thread in order, so the last one carries 99.
  worker.join();
  ProcessEvents();
  ASSERT_EQ(sink.messages.size(), 100u);
  EXPECT_EQ(sink.messages.back().wParam, 99u);
}

TEST(PostTargetTest, QueuedAndLaterPostsToAClosedWindowAreDropped) {
  auto* sink = new MessageSink;
  auto guard = std::make_unique<CPostGuard>(sink);
  const PostHandle handle = guard->Handle();
  int calls = 0;
  EXPECT_TRUE(handle.Post(WM_USER + 1, 1, 0));
  // Call queues a function in the way Post queues a message, and closing must drop both kinds.
  EXPECT_TRUE(handle.Call([&calls] { ++calls; }));
  guard->Close();  // the window closes with both still queued
  EXPECT_FALSE(handle.Post(WM_USER + 1, 2, 0));
  ProcessEvents();
  EXPECT_TRUE(sink->messages.empty());
  EXPECT_EQ(calls, 0);

  // A worker keeps posting while the window is destroyed under it.
  auto* other = new MessageSink;
  auto other_guard = std::make_unique<CPostGuard>(other);
  std::atomic<bool> stop{false};
  // The worker holds its own copy of the handle, which therefore outlives the guard it came from.
  std::thread worker([h = other_guard->Handle(), &stop] {
    while (!stop) h.Post(WM_USER + 2, 0, 0);
  });
  ProcessEvents();
  // The guard goes before its window, so posts are already refused when the widget is deleted.
  other_guard.reset();
  delete other;
  ProcessEvents();
  // The worker loops until this is set; joining it earlier would wait forever.
  stop = true;
  worker.join();
  ProcessEvents();
  EXPECT_FALSE(handle.IsOpen());
  delete sink;
}

}  // namespace
