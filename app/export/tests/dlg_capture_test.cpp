// The snapshot popup: a click tells the notify window and hides it; it
// hides by itself after two seconds.
#include "app/export/dlg_capture.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/export/export_messages.h"
#include "app/ui/window_message.h"

namespace {

// Keeps both values of each click message; other window messages are swallowed, and the remaining
// events go on to QObject.
class Receiver : public QObject {
 public:
  std::vector<std::pair<uintptr_t, intptr_t>> clicks;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != CWindowMessageEvent::EventType()) return QObject::event(e);
    const auto* message = static_cast<CWindowMessageEvent*>(e);
    if (message->msg() == UM_CAPTURE_CLICK)
      clicks.emplace_back(message->wParam(), message->lParam());
    return true;
  }
};

TEST(CapturePopup, ClickTellsTheNotifyWindowAndTheTimerHidesIt) {
  Receiver notify;
  CDlgCapture popup(&notify);
  EXPECT_EQ(popup.geometry(), QRect(0, 0, 80, 60));
  popup.SetIndex(3);
  popup.show();
  QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(40, 30));
  // Lets a click message that was posted rather than sent arrive before the checks.
  QCoreApplication::processEvents();
  EXPECT_FALSE(popup.isVisible());
  // The second value is the index given to SetIndex.
  EXPECT_EQ(notify.clicks, (std::vector<std::pair<uintptr_t, intptr_t>>{{1030, 3}}));

  popup.show();
  EXPECT_TRUE(popup.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !popup.isVisible(); }, 60000));  // a guard only
  // Hiding by the timer must not count as a click, so the one from before is still alone.
  EXPECT_EQ(notify.clicks.size(), 1u);
}

}  // namespace
