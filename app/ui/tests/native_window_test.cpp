#include <gtest/gtest.h>

#include <QTest>
#include <thread>
#include <vector>

#include "app/ui/qt_native_window.h"
#include "app/ui/tests/qt_app.h"

namespace {

class RecordingWindow : public CQtNativeWindow {
 public:
  std::vector<PostedMessage> messages;
  std::vector<std::thread::id> threads;

 protected:
  intptr_t OnWindowMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    messages.push_back({msg, wParam, lParam});
    threads.push_back(std::this_thread::get_id());
    return 0;
  }
};

std::shared_ptr<const NativePicture> SolidPicture(int w, int h, uint32_t argb) {
  auto picture = std::make_shared<NativePicture>();
  picture->width = w;
  picture->height = h;
  picture->pixels.assign(static_cast<size_t>(w) * h, argb);
  return picture;
}

TEST(NativeWindowTest, MessagesPostedFromAnyThreadArriveInOrderOnTheGuiThread) {
  RecordingWindow window;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(window.post(0x0400 + 4102, i, -i));
  });
  worker.join();
  QTRY_COMPARE(window.messages.size(), size_t{3});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(window.messages[i].msg, 0x0400u + 4102);
    EXPECT_EQ(window.messages[i].wParam, static_cast<uintptr_t>(i));
    EXPECT_EQ(window.messages[i].lParam, -i);
    EXPECT_EQ(window.threads[i], std::this_thread::get_id());
  }
}

TEST(NativeWindowTest, LastPresentedPictureWinsAndRectanglesFollowTheWidget) {
  RecordingWindow window;
  window.setGeometry(40, 30, 64, 48);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const RECT client = window.GetClientRect();
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.right, 64);
  EXPECT_EQ(client.bottom, 48);
  const RECT outer = window.GetWindowRect();
  EXPECT_EQ(outer.right - outer.left, window.frameGeometry().width());

  std::thread worker([&] {
    window.present(SolidPicture(32, 24, 0xFFFF0000));
    window.present(SolidPicture(32, 24, 0xFF00FF00));
  });
  worker.join();
  ProcessEvents();
  const QImage shown = GrabImage(&window);
  EXPECT_EQ(PixelAt(shown, 0, 0), 0x00FF00u);
  EXPECT_EQ(PixelAt(shown, 63, 47), 0x00FF00u) << "the picture fills the client area";
}

}  // namespace
