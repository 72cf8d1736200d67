/*
 * Drives a list whose cells are edited in place by a line edit, a combo box or a time editor. The
 * fixture fills three rows of four columns inside a message sink that stands for the owner window.
 * A test opens an editor by a click or by OpenEditor, ends the edit by a key, by closing the
 * drop-down or by moving the focus, and lets events run. It then checks the cell text and the
 * messages the owner received.
 */
#include "app/ui/super_list.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "app/ui/tests/qt_app.h"
#include "app/ui/ui_text.h"

namespace {

const QString kLongName = "ABCDEFGHIJKLMNOPQRST";  // 20 characters

// Only this id has a text, and the group chooser puts it in front of its entries, as in "Group a".
QString GroupText(int id) { return id == 10004 ? "Group" : QString(); }

class SuperListTest : public testing::Test {
 protected:
  void SetUp() override {
    SetUiTextSource(&GroupText);
    owner.resize(420, 200);
    list = new CSuperList(&owner);
    list->setGeometry(0, 0, 420, 200);
    for (const char* h : {"Group", "Choice", "Start", "Format"}) list->InsertColumn(0, h, 0, 100);
    const char* rows[][4] = {
        {"g1", "a", "12:30:05", "MP4"}, {"g1", "b", "", "AVI"}, {"g2", "c", "01:02:03", "MP4"}};
    for (int i = 0; i < 3; ++i) {
      list->InsertItem(i, rows[i][0]);
      for (int c = 1; c < 4; ++c) list->SetItemText(i, c, rows[i][c]);
      // The data differs per row, so the delete test can tell which row went: row 1 carries 501.
      list->SetItemData(i, 500 + i);
    }
    // Rows 0 and 1 get the same group text and row 2 keeps "g2", which the group chooser test
    // relies on.
    list->SetItemText(0, 0, kLongName);
    list->SetItemText(1, 0, kLongName);
    owner.show();
    // Edits end when the focus leaves the editor, and keyboard focus needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    list->setFocus();
  }
  // The text source is global to the program, so it is cleared for the tests that follow.
  void TearDown() override { SetUiTextSource(nullptr); }

  // Ends an edit the way the user does: the focus goes elsewhere.
  void EndEdit() {
    list->setFocus();
    ProcessEvents();
    // A second pass gives work queued during the first one a chance to run.
    ProcessEvents();
  }

  MessageSink owner;
  CSuperList* list = nullptr;
};

TEST_F(SuperListTest, WithoutCallbackClicksOnlySelect) {
  // Item views take mouse input on their viewport, and visualRect is in viewport coordinates too.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(1, 1)).center());
  EXPECT_EQ(list->GetSelectionMark(), 1);
  EXPECT_EQ(list->findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(list->findChild<QComboBox*>(), nullptr);
}

TEST_F(SuperListTest, CallbackChoosesTheEditorOfTheClickedCell) {
  // The callback gets row and column; its result 1 opens the line edit for column 1.
  list->cell_edit_kind = [](int, int subitem) { return subitem == 1 ? 1 : 0; };
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(2, 1)).center());
  auto* edit = list->findChild<QLineEdit*>("edit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->geometry().left(), list->visualRect(list->model()->index(2, 1)).left());
  // The whole text is selected on opening, so typing replaces the cell text instead of adding to
  // it.
  EXPECT_EQ(edit->selectedText(), "c");
}

TEST_F(SuperListTest, CellScrolledOutToTheLeftComesIntoViewFirst) {
  // Two columns of 300 overflow the 420 wide list and make it scroll. A scroll bar clamps setValue
  // to its maximum, so the 200 set below would fall short before the range is laid out.
  list->setColumnWidth(0, 300);
  list->setColumnWidth(1, 300);
  // The view lays out its scroll range first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->horizontalScrollBar()->maximum() >= 200; }, 60000));
  list->horizontalScrollBar()->setValue(200);  // column 0 now starts at -200
  ProcessEvents();
  ASSERT_LT(list->visualRect(list->model()->index(0, 0)).left(), 0);
  QWidget* edit = list->OpenEditor(0, 0, CSuperList::kText);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).left(), 0);
  EXPECT_EQ(edit->x(), 0);
  // QRect::right() is left + width - 1, so the last visible column is the viewport width less one.
  EXPECT_LE(edit->geometry().right(), list->viewport()->width() - 1)
      << "clipped at the client edge";
  EndEdit();
}

TEST_F(SuperListTest, TextEditorWritesTheCellAndLeavesColumnZeroWhole) {
  // qobject_cast gives null for another kind of editor as well, so the null check also proves the
  // type.
  auto* edit = qobject_cast<QLineEdit*>(list->OpenEditor(0, 1, CSuperList::kText));
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "new");
  QTest::keyClick(edit, Qt::Key_Return);
  ProcessEvents();
  EXPECT_EQ(list->GetItemText(0, 1), "new");
  EXPECT_EQ(list->GetItemText(0, 0), kLongName);
  EXPECT_TRUE(owner.messages.empty()) << "the text editor posts no message";

  edit = qobject_cast<QLineEdit*>(list->OpenEditor(0, 1, CSuperList::kText));
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "zzz");
  QTest::keyClick(edit, Qt::Key_Escape);
  ProcessEvents();
  EXPECT_EQ(list->GetItemText(0, 1), "new") << "Esc leaves the cell unchanged";
}

TEST_F(SuperListTest, ChoiceEditorsWriteAndPostTheirMessage) {
  auto* combo = qobject_cast<QComboBox*>(list->OpenEditor(1, 3, CSuperList::kFormat));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "AVI") << "the entry that begins with the cell text";
  combo->setCurrentIndex(0);
  combo->hidePopup();  // closing the drop-down ends the edit
  ProcessEvents();
  EXPECT_EQ(list->GetItemText(1, 3), "MP4");
  ASSERT_EQ(owner.messages.size(), 1u);
  EXPECT_EQ(owner.messages[0].msg, UM_CELL_EDITED);
  // The message packs the cell as row * 1000 + column: row 1, column 3 gives 1003, and row 0,
  // column 1 gives 1 below.
  EXPECT_EQ(owner.messages[0].wParam, 1003u);
  // lParam tells the editors apart: 2 for this format choice, 3 for the time editor in the next
  // test.
  EXPECT_EQ(owner.messages[0].lParam, 2);

  combo = qobject_cast<QComboBox*>(list->OpenEditor(0, 1, CSuperList::kGroupChoice));
  ASSERT_NE(combo, nullptr);
  // Rows 0 and 1 share the long group text; row 2 belongs to "g2" and stays out.
  ASSERT_EQ(combo->count(), 2) << "rows of the same group from the clicked one down";
  EXPECT_EQ(combo->itemText(0), "Group a");
  EXPECT_EQ(combo->itemText(1), "Group b");
  // Another entry is chosen before Esc, so an edit that wrote its choice anyway would show as "b".
  combo->setCurrentIndex(1);
  QTest::keyClick(combo, Qt::Key_Escape);
  ProcessEvents();
  ProcessEvents();
  EXPECT_EQ(list->GetItemText(0, 1), "a") << "Esc leaves the cell unchanged";
  ASSERT_EQ(owner.messages.size(), 2u) << "but the owner still hears of it";
  EXPECT_EQ(owner.messages[1].wParam, 1u);
}

TEST_F(SuperListTest, TimeEditorStartsAtTheCellTime) {
  auto* time = qobject_cast<QTimeEdit*>(list->OpenEditor(0, 2, CSuperList::kTime));
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->time(), QTime(12, 30, 5));
  EXPECT_EQ(time->displayFormat(), "HH:mm:ss");
  time->setTime(QTime(8, 9, 10));
  // The time is written when the editor loses the focus, not by setTime itself.
  EndEdit();
  EXPECT_EQ(list->GetItemText(0, 2), "08:09:10");
  ASSERT_EQ(owner.messages.size(), 1u);
  EXPECT_EQ(owner.messages[0].wParam, 2u);
  EXPECT_EQ(owner.messages[0].lParam, 3);

  // Read before the editor opens, so the two clock readings may lie up to two seconds apart.
  const QTime before = QTime::currentTime();
  time = qobject_cast<QTimeEdit*>(list->OpenEditor(1, 2, CSuperList::kTime));
  ASSERT_NE(time, nullptr);
  EXPECT_LE(std::abs(before.secsTo(time->time())), 2) << "an empty cell opens at now";
  EndEdit();
}

TEST_F(SuperListTest, DeleteRemovesTheMarkedRowAndTellsTheOwner) {
  QSignalSpy deleted(list, &CSuperList::itemDeleted);
  // Delete acts on the marked row, so this half first makes sure that there is none.
  list->setCurrentItem(nullptr);
  list->selectionModel()->clearCurrentIndex();
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(list->GetItemCount(), 3) << "no selection mark, nothing removed";
  EXPECT_EQ(deleted.count(), 0);

  list->setCurrentItem(list->topLevelItem(1));
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(list->GetItemCount(), 2);
  ASSERT_EQ(deleted.count(), 1);
  // The signal carries the row index as it was before the removal, then the item data of that row.
  EXPECT_EQ(deleted[0][0].toInt(), 1);
  EXPECT_EQ(deleted[0][1].value<quintptr>(), 501u);
  // The former row 2 has moved up into the gap.
  EXPECT_EQ(list->GetItemText(1, 1), "c");
}

}  // namespace
