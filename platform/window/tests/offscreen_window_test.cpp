/*
 * Pins down how OffscreenWindow derives its rectangles, that posts from several threads are all
 * kept, and what each way of presenting does with the caller's picture. Each test builds its own
 * window and looks at it through the getters; colours and memory addresses tell a copied picture
 * from a taken one.
 */
#include "platform/window/offscreen_window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(OffscreenWindowTest, RectanglesFollowGeometryAndBorder) {
  OffscreenWindow window(100, 50, 320, 240, 2);
  // The border lies outside the client area: left 100 - 2 = 98, right 100 + 320 + 2 = 422.
  EXPECT_TRUE(SameRect(window.windowRect(), RECT{98, 48, 422, 292}));
  EXPECT_TRUE(SameRect(window.clientRect(), RECT{0, 0, 320, 240}));
  EXPECT_TRUE(SameRect(window.clientRectOnScreen(), RECT{100, 50, 420, 290}));

  window.setGeometry(0, 0, 64, 32);
  EXPECT_TRUE(SameRect(window.windowRect(), RECT{-2, -2, 66, 34}));
  EXPECT_TRUE(SameRect(window.clientRect(), RECT{0, 0, 64, 32}));
}

TEST(OffscreenWindowTest, KeepsEveryPostFromManyThreadsInEachThreadsOrder) {
  OffscreenWindow window(0, 0, 10, 10);
  constexpr int kThreads = 4;
  constexpr int kPosts = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&window, t] {
      // msg carries the thread and wParam its running number, so each message can be traced to its
      // sender and place.
      for (int i = 0; i < kPosts; ++i) window.post(WM_USER + t, i, -i);
    });
  }
  for (auto& thread : threads) thread.join();

  const auto posted = window.postedMessages();
  ASSERT_EQ(posted.size(), static_cast<size_t>(kThreads * kPosts));
  // The threads may interleave in any way. next[t] is the number expected next from thread t, so
  // only the order within a thread is checked.
  std::vector<uintptr_t> next(kThreads, 0);
  for (const auto& message : posted) {
    const uint32_t t = message.msg - WM_USER;
    // Must stop the test before t is used as an index; a msg below WM_USER wraps to a large number
    // and fails too.
    ASSERT_LT(t, static_cast<uint32_t>(kThreads));
    EXPECT_EQ(message.wParam, next[t]);
    EXPECT_EQ(message.lParam, -static_cast<intptr_t>(next[t]));
    ++next[t];
  }
}

TEST(OffscreenWindowTest, LastPictureWinsAndIsACopy) {
  OffscreenWindow window(0, 0, 4, 4);
  EXPECT_TRUE(window.lastPicture().isNull());

  std::vector<uchar> pixels(4 * 4 * 4, 0);
  // Lies over the test's own buffer, 4 pixels x 4 bytes = 16 bytes a row, so pixels must outlive
  // it.
  QImage picture(pixels.data(), 4, 4, 16, QImage::Format_RGB32);
  picture.fill(Qt::red);
  window.present(picture);
  picture.fill(Qt::blue);
  window.present(picture);
  picture.fill(Qt::green);  // after presenting: must not reach the window

  EXPECT_EQ(window.presentCount(), 2);
  EXPECT_EQ(window.lastPicture().pixel(3, 3), QColor(Qt::blue).rgb());
}

// Swapping hands back the picture shown before; drawing into it reaches
// neither the window nor a copy someone took of it.
TEST(OffscreenWindowTest, PresentSwapHandsBackThePreviousPicture) {
  OffscreenWindow window(0, 0, 4, 4);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  window.presentSwap(picture);
  EXPECT_TRUE(picture.isNull()) << "nothing was shown before";
  const QImage red = window.lastPicture();

  picture = QImage(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const uchar* blueMemory = picture.constBits();
  window.presentSwap(picture);
  // constBits() does not detach, so equal addresses mean the same memory.
  EXPECT_EQ(window.lastPicture().constBits(), blueMemory) << "taken, not copied";
  ASSERT_EQ(picture.size(), QSize(4, 4));
  // picture now shares the old pixels with red; filling detaches it first, and red keeps its
  // colour.
  picture.fill(Qt::green);

  EXPECT_EQ(window.presentCount(), 2);
  EXPECT_EQ(window.lastPicture().pixel(3, 3), QColor(Qt::blue).rgb());
  EXPECT_EQ(red.pixel(0, 0), QColor(Qt::red).rgb());
}

}  // namespace
