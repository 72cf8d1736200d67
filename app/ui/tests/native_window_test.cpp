#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <thread>
#include <vector>

#include "app/ui/qt_native_window.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_message.h"

namespace {

class RecordingWindow : public CQtNativeWindow {
 public:
  std::vector<PostedMessage> messages;
  std::vector<std::thread::id> threads;
  // The buffer of the last picture painted.
  const uchar* painted = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    painted = PictureToPaint().constBits();
    CQtNativeWindow::paintEvent(e);
  }

  intptr_t OnWindowMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    messages.push_back({msg, wParam, lParam});
    threads.push_back(std::this_thread::get_id());
    return 0;
  }
};

QImage SolidPicture(int w, int h, QRgb color) {
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(color);
  return picture;
}

TEST(NativeWindowTest, MessagesPostedFromAnyThreadArriveInOrderOnTheGuiThread) {
  RecordingWindow window;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) window.post(WM_USER + 4102, i, -i);
  });
  worker.join();
  QTRY_COMPARE_WITH_TIMEOUT(window.messages.size(), size_t{3}, 60000);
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
  const RECT client = window.clientRect();
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.right, 64);
  EXPECT_EQ(client.bottom, 48);
  const RECT on_screen = window.clientRectOnScreen();
  EXPECT_EQ(on_screen.left, window.mapToGlobal(QPoint(0, 0)).x());
  EXPECT_EQ(on_screen.right - on_screen.left, 64);
  const RECT outer = window.windowRect();
  EXPECT_EQ(outer.right - outer.left, window.frameGeometry().width());

  std::thread worker([&] {
    QImage picture = SolidPicture(64, 48, 0xFFFF0000);
    window.present(picture);
    picture.fill(0xFF0000FF);  // the window keeps its own copy
    window.present(SolidPicture(64, 48, 0xFF00FF00));
    window.present(picture);
  });
  worker.join();
  ProcessEvents();
  const QImage shown = GrabImage(&window);
  EXPECT_EQ(PixelAt(shown, 0, 0), 0xFF0000u) << "the last picture wins";
  EXPECT_EQ(PixelAt(shown, 63, 47), 0xFF0000u);
}

// The drawing thread draws into what presentSwap hands back while the GUI
// may be painting, so that buffer must never be the one the GUI paints,
// whether or not a paint ran between two pictures.
TEST(NativeWindowTest, ASwappedBufferHandedBackIsNeverTheOnePainted) {
  RecordingWindow window;
  window.setGeometry(40, 30, 64, 48);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // Each picture as drawn and as a COLORREF.
  const struct {
    QRgb drawn;
    COLORREF shown;
  } colors[] = {{0xFF00FF00, 0x00FF00}, {0xFFFFFF00, 0x00FFFF}, {0xFF0000FF, 0xFF0000},
                {0xFFFF00FF, 0xFF00FF}, {0xFF00FFFF, 0xFFFF00}, {0xFFFF0000, 0x0000FF}};
  QImage back;  // the drawing thread's own buffer
  for (int i = 0; i < 6; ++i) {
    std::thread drawer([&] {
      if (back.isNull()) back = QImage(64, 48, QImage::Format_RGB32);
      back.fill(colors[i].drawn);
      window.presentSwap(back);
    });
    drawer.join();
    SCOPED_TRACE(i);
    if (!back.isNull()) EXPECT_NE(back.constBits(), window.painted);
    if (i % 3 == 2) continue;  // the GUI was busy: no paint before the next picture
    EXPECT_EQ(PixelAt(GrabImage(&window), 10, 10), colors[i].shown);
  }
}

}  // namespace
