#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <functional>

#include "app/ui/static_progress.h"
#include "app/ui/tests/qt_app.h"

namespace {

// A mouse move with no button held, straight to the bar.
void Hover(QWidget* bar, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
}

// A 200 x 12 bar on [0, 1000] that tells owner.
CStaticProgress* NotifyingBar(MessageSink& owner, int control_id) {
  auto* bar = new CStaticProgress(&owner, control_id);
  bar->setGeometry(0, 0, 200, 12);
  bar->SetRange(1000);
  bar->SetNotifyWnd(&owner);
  return bar;
}

TEST(SeekBarTest, RangeAndPosition) {
  CStaticProgress bar;
  EXPECT_FALSE(bar.SetPos(0)) << "0 lies outside the initial range";
  bar.SetRange(0);
  EXPECT_EQ(bar.GetMin(), 1);
  EXPECT_EQ(bar.GetMax(), 100);
  EXPECT_FALSE(bar.SetPos(101));
  EXPECT_TRUE(bar.SetPos(100));
  bar.SetRange(-50);
  EXPECT_EQ(bar.GetMin(), -50);
  EXPECT_EQ(bar.GetMax(), 0);
  EXPECT_EQ(bar.GetPos(), 100) << "the position is not changed";
}

TEST(SeekBarTest, PositionFromMouseX) {
  CStaticProgress bar;
  bar.resize(200, 12);
  bar.SetRange(1000);
  const int cases[][2] = {{0, 0}, {199, 995}, {100, 500}, {250, 1000}, {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(bar.PositionFromX(c[0]), c[1]) << c[0];
}

TEST(SeekBarTest, ReleasePostsOneSeekWithTheFinalPosition) {
  MessageSink owner;
  CStaticProgress* bar = NotifyingBar(owner, 1234);
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(50, 6));
  EXPECT_EQ(bar->GetPos(), 250);
  QTest::mouseMove(bar, QPoint(120, 6));
  QTest::mouseMove(bar, QPoint(260, 6));
  EXPECT_EQ(bar->GetPos(), 1000) << "dragging past the right edge";
  ProcessEvents();
  EXPECT_TRUE(owner.messages.empty()) << "nothing while dragging";
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(260, 6));
  ProcessEvents();
  ASSERT_EQ(owner.messages.size(), 1u);
  EXPECT_EQ(owner.messages[0].msg, UM_PROGRESS_SEEK);
  EXPECT_EQ(owner.messages[0].wParam, 1234u);
  EXPECT_EQ(owner.messages[0].lParam, 1000);
}

// The owner's progress timer keeps calling SetPos while the user holds the
// button: the bar keeps the user's position and the release seeks there.
TEST(SeekBarTest, PositionFromOutsideWaitsForTheRelease) {
  MessageSink owner;
  CStaticProgress* bar = NotifyingBar(owner, 5);
  owner.show();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(50, 6));
  EXPECT_FALSE(bar->SetPos(700));
  EXPECT_EQ(bar->GetPos(), 250);
  QTest::mouseMove(bar, QPoint(120, 6));
  EXPECT_FALSE(bar->SetPos(10));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(120, 6));
  ProcessEvents();
  ASSERT_EQ(owner.messages.size(), 1u);
  EXPECT_EQ(owner.messages[0].lParam, 600);
  EXPECT_TRUE(bar->SetPos(10)) << "followed again after the release";

  // Hidden while held, the bar gets no release: it follows again at once.
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(50, 6));
  bar->hide();
  bar->show();
  EXPECT_TRUE(bar->SetPos(20));
  EXPECT_EQ(bar->GetPos(), 20);
  ProcessEvents();
  EXPECT_EQ(owner.messages.size(), 1u) << "and seeks nowhere";
}

// A drag the user cannot finish ends without a seek, and the bar follows
// SetPos again at once. The mouse goes through the window as the platform
// delivers it, so Qt itself drops what a modal box takes.
TEST(SeekBarTest, ADragCutShortSeeksNowhereAndTheBarFollowsAgain) {
  const struct {
    const char* name;
    std::function<void(CStaticProgress& bar, QDialog& box)> cut;
  } cases[] = {
      // The next group opens, here of the same length.
      {"new range", [](CStaticProgress& bar, QDialog&) { bar.SetRange(1000); }},
      // The release goes to the box, or is dropped while it is up.
      {"modal box",
       [](CStaticProgress&, QDialog& box) {
         box.setWindowModality(Qt::ApplicationModal);
         box.show();
       }},
      // The release went to another window or client: a move reports the
      // button up.
      {"release elsewhere", [](CStaticProgress& bar, QDialog&) { Hover(&bar, QPoint(150, 6)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageSink owner;
    owner.resize(220, 40);
    CStaticProgress* bar = NotifyingBar(owner, 3);  // at the window's origin
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QWindow* window = owner.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(50, 6));
    QTest::mouseMove(window, QPoint(120, 6));
    ASSERT_EQ(bar->GetPos(), 600);
    QDialog box(&owner);
    c.cut(*bar, box);
    EXPECT_TRUE(bar->SetPos(100)) << "the bar follows at once";
    QTest::mouseMove(window, QPoint(160, 6));
    EXPECT_EQ(bar->GetPos(), 100) << "a move with the button still held drags nothing";
    EXPECT_FALSE(bar->IsHoverPending()) << "and waits for no hover";
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(160, 6));
    box.hide();
    ProcessEvents();
    EXPECT_TRUE(owner.messages.empty()) << "the release seeks nowhere";
    EXPECT_TRUE(bar->SetPos(200));
  }
}

TEST(SeekBarTest, ThumbStaysInsideAndFillNeverRunsBackwards) {
  CStaticProgress bar;
  bar.resize(200, 12);
  bar.SetBitmaps(WriteSolidPicture("bg.png", 50, 12, 0xFFFFFF),
                 WriteSolidPicture("fill.png", 50, 12, 0x0000FF));
  bar.SetThumbBitmap(WriteSolidPicture("thumb.png", 10, 8, 0x00FF00));
  // Position 0 before any SetPos lies below the range [1, 100].
  QImage image = GrabImage(&bar);
  EXPECT_EQ(PixelAt(image, 0, 1), 0xFFFFFFu) << "no fill";
  EXPECT_EQ(bar.ThumbLeft(), 0);
  EXPECT_EQ(PixelAt(image, 5, 6), 0x00FF00u) << "thumb centred vertically at the left end";
  EXPECT_EQ(PixelAt(image, 5, 1), 0xFFFFFFu);

  bar.SetRange(1000);
  bar.SetPos(1000);
  EXPECT_EQ(bar.ThumbLeft(), 190);
  bar.SetPos(500);
  image = GrabImage(&bar);
  EXPECT_EQ(PixelAt(image, 10, 1), 0x0000FFu);
  EXPECT_EQ(PixelAt(image, 99, 1), 0x0000FFu);
  EXPECT_EQ(PixelAt(image, 150, 1), 0xFFFFFFu);
}

TEST(SeekBarTest, RestingMousePostsOneHoverAndInputCancelsIt) {
  MessageSink owner;
  owner.resize(220, 40);
  CStaticProgress* bar = NotifyingBar(owner, 7);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

  auto* field = new QLineEdit(&owner);
  field->setGeometry(0, 16, 100, 20);
  field->show();
  Hover(bar, QPoint(40, 6));
  EXPECT_TRUE(bar->IsHoverPending());
  QTest::keyClick(field, Qt::Key_A);
  EXPECT_FALSE(bar->IsHoverPending()) << "a key press ends the wait";
  EXPECT_EQ(field->text(), "a") << "and still reaches its target";
  QTest::qWait(CStaticProgress::kHoverDelayMs + 200);
  EXPECT_TRUE(owner.messages.empty());

  Hover(bar, QPoint(60, 6));
  Hover(bar, QPoint(80, 6));  // moving again restarts the wait
  QTRY_COMPARE_WITH_TIMEOUT(owner.messages.size(), size_t{1}, 60000);
  EXPECT_EQ(owner.messages[0].msg, UM_PROGRESS_HOVER);
  EXPECT_EQ(owner.messages[0].wParam, 7u);
  EXPECT_EQ(owner.messages[0].lParam, 400);
  QTest::qWait(300);
  EXPECT_EQ(owner.messages.size(), 1u) << "one message per rest";
}

}  // namespace
