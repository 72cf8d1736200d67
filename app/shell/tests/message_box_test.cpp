/*
 * Checks the message box for its results, button layout and text wrapping. The first two tests
 * open it through AfxMessageBox while a CDialogAnswer is in scope, whose callback gets the dialog,
 * shows it, acts on it or measures it, and returns the answer. The last test builds the box
 * directly and reads its pixels.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/ui/cx_button.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/wnd_popo_title.h"
#include "tests/support/shell_window_env.h"

namespace {

// Negative, so it can't equal IDOK, IDCANCEL or IDNO.
constexpr int kStaysOpen = -1;

enum class Action { kOk, kCancel, kNo, kEsc, kClose, kEnter, kSpace };

// Clicks go to the child button itself, while keys go to the box, so the key cases exercise the
// box's own handling rather than a chosen button's.
void Do(CDlgMsgTip& box, Action action) {
  switch (action) {
    case Action::kOk:
      QTest::mouseClick(box.Button(IDOK), Qt::LeftButton);
      break;
    case Action::kCancel:
      QTest::mouseClick(box.Button(IDCANCEL), Qt::LeftButton);
      break;
    case Action::kNo:
      QTest::mouseClick(box.Button(IDNO), Qt::LeftButton);
      break;
    case Action::kEsc:
      QTest::keyClick(&box, Qt::Key_Escape);
      break;
    case Action::kClose:
      QTest::mouseClick(box.TitleBar()->CloseButton(), Qt::LeftButton);
      break;
    case Action::kEnter:
      QTest::keyClick(&box, Qt::Key_Return);
      break;
    case Action::kSpace:
      QTest::keyClick(&box, Qt::Key_Space);
      break;
  }
}

// Shows a box of the type, acts on it and gives its result, or kStaysOpen.
int Answer(unsigned type, Action action) {
  // Must be constructed before AfxMessageBox runs and outlive the call. The action is captured by
  // value.
  CDialogAnswer answer([action](QDialog& dialog) {
    auto& box = static_cast<CDlgMsgTip&>(dialog);
    box.show();
    Do(box, action);
    // Read before hide() below, which would make a box that ignored the action look closed. With
    // MB_YESNO and Esc the box is still visible, so this gives -1.
    const int result = box.isVisible() ? kStaysOpen : box.result();
    box.hide();
    return result;
  });
  return AfxMessageBox("Message", type);
}

class MessageBoxTest : public testing::Test {
 protected:
  void SetUp() override { UseEnglishTexts(); }
};

TEST_F(MessageBoxTest, ResultsByTypeAndAction) {
  struct Case {
    unsigned type;
    Action action;
    int result;
  };
  const Case cases[] = {
      {MB_OK, Action::kOk, IDOK},
      {MB_OK, Action::kEsc, IDOK},
      {MB_OK, Action::kClose, IDOK},
      {MB_OK, Action::kEnter, IDOK},
      {MB_OKCANCEL, Action::kOk, IDOK},
      {MB_OKCANCEL, Action::kSpace, IDOK},
      {MB_OKCANCEL, Action::kCancel, IDCANCEL},
      {MB_OKCANCEL, Action::kEsc, IDCANCEL},
      {MB_OKCANCEL, Action::kClose, IDCANCEL},
      {MB_YESNOCANCEL, Action::kNo, IDNO},
      {MB_YESNOCANCEL, Action::kCancel, IDCANCEL},
      // Icon flags are masked off: an exclamation box is an OK box.
      {MB_OK | MB_ICONEXCLAMATION, Action::kEsc, IDOK},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, Action::kEsc, IDCANCEL},
      // A type the box has no Cancel for closes only with OK.
      {MB_YESNO, Action::kEsc, kStaysOpen},
      {MB_YESNO, Action::kOk, IDOK},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Answer(c.type, c.action), c.result)
        << "type " << c.type << " action " << static_cast<int>(c.action);
}

TEST_F(MessageBoxTest, ButtonsAndTextsByType) {
  CDialogAnswer answer([](QDialog& dialog) {
    auto& box = static_cast<CDlgMsgTip&>(dialog);
    box.show();
    CCxButton* ok = box.Button(IDOK);
    CCxButton* cancel = box.Button(IDCANCEL);
    CCxButton* no = box.Button(IDNO);
    EXPECT_EQ(ok->y() + ok->height(), box.height() - 12);
    // Keyed on the type the box reports, so one callback serves the three calls below.
    switch (box.GetType()) {
      case MB_OK:
        EXPECT_FALSE(cancel->isVisible());
        EXPECT_EQ(ok->x(), (box.width() - ok->width()) / 2);
        break;
      case MB_OKCANCEL:
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_FALSE(no->isVisible());
        EXPECT_LT(ok->x(), cancel->x());
        break;
      case MB_YESNOCANCEL:
        EXPECT_TRUE(no->isVisible() && cancel->isVisible());
        EXPECT_LT(ok->x(), no->x());
        EXPECT_LT(no->x(), cancel->x());
        break;
    }
    box.hide();
    return IDOK;
  });
  for (unsigned type : {MB_OK, MB_OKCANCEL, MB_YESNOCANCEL}) AfxMessageBox("text", type);
  // Without this count the test would pass even if the callback, which holds the other
  // expectations, never ran.
  EXPECT_EQ(answer.Count(), 3);
}

TEST_F(MessageBoxTest, LongTextWrapsIntoSeveralLinesRightOfThePicture) {
  CDlgMsgTip box(MB_OK);
  // 300 characters, too long for one line.
  box.SetText(QString("word ").repeated(60));
  box.show();
  const QImage image = GrabImage(&box);
  // Rows holding text pixels right of the text area's left edge.
  int text_rows = 0;
  for (int y = 75; y < box.height() - 60; ++y) {
    for (int x = 100; x < box.width() - 20; ++x) {
      // A dark lowest byte marks text; the break counts each row once, however many dark pixels it
      // has.
      if ((PixelAt(image, x, y) & 0xFF) < 0x80) {
        ++text_rows;
        break;
      }
    }
  }
  EXPECT_GT(text_rows, 20) << "several lines of 12-pixel text";
  EXPECT_GT(box.height(), 156) << "grown to hold the text above the buttons";
  // Blank rows between lines aren't counted, so this is a lower bound: with 30 text rows the
  // button must start below 105.
  EXPECT_GT(box.Button(IDOK)->y(), 75 + text_rows);
}

}  // namespace
