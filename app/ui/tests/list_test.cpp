/*
 * Tests the comparison of list texts and the list control that sorts, colours and paints rows.
 * Numbers are compared by value and dates field by field, and the order must stay consistent when
 * kinds are mixed. The control's tests build a small list, send heading clicks through
 * OnColumnClick or mouse clicks to the viewport, and then read rows or sampled pixels. Tests that
 * paint or click in the viewport show the list first and derive their positions from kRowHeight.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "app/ui/list_compare.h"
#include "app/ui/sort_header_ctrl.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/x_list_ctrl.h"

namespace {

TEST(ListCompareTest, NumbersDatesAndTexts) {
  // The expected result is for ascending order. Descending must be its exact negation, so a pair
  // that compares equal gives 0 both ways.
  struct Case {
    const char* a;
    const char* b;
    int ascending;
  };
  const Case cases[] = {
      {"10", "9", 1},  // by value, not as text
      {"1.5", "1.25", 1},
      {"13-12-31 23:59:59", "14-01-01 00:00:00", -1},  // field by field
      {"14-01-01 00:00:01", "14-01-01 00:00:00", 1},
      {"b", "a", 1},
      {"", "0", 0},  // the empty text reads 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareListTexts(c.a, c.b, true), c.ascending) << c.a << " " << c.b;
    EXPECT_EQ(CompareListTexts(c.a, c.b, false), -c.ascending) << c.a << " " << c.b;
  }
  // A second dot or a minus sign makes a text non-numeric, while the empty text counts as a
  // number. A date without its seconds is not a date.
  EXPECT_FALSE(IsNumericText("1.5.2"));
  EXPECT_FALSE(IsNumericText("-3"));
  EXPECT_TRUE(IsNumericText(""));
  EXPECT_FALSE(IsDateTimeText("13-12-31 23:59"));
}

TEST(ListCompareTest, MixedKindsFormOneTotalOrder) {
  // Covers numbers, dates, plain texts and near misses such as "1.5.2" and "-3", because
  // contradictions in the order would show up between kinds.
  const QStringList texts = {
      "", "abc", "10", "9", "1.5.2", "-3", "13-12-31 23:59:59", "14-01-01 00:00:00", "Zed", "0.5"};
  for (const QString& a : texts) {
    EXPECT_EQ(CompareListTexts(a, a, true), 0);
    for (const QString& b : texts) {
      // Swapping the arguments must flip the sign, which also requires that equal texts are equal
      // from both sides.
      EXPECT_EQ(CompareListTexts(a, b, true), -CompareListTexts(b, a, true))
          << a.toStdString() << "|" << b.toStdString();
      for (const QString& c : texts) {
        // If a sorts before b and b before c, then a must sort before c. An algorithm such as
        // std::sort has undefined behaviour with a comparison that breaks this.
        if (CompareListTexts(a, b, true) < 0 && CompareListTexts(b, c, true) < 0) {
          EXPECT_LT(CompareListTexts(a, c, true), 0);
        }
      }
    }
  }
}

class XListTest : public testing::Test {
 protected:
  // The columns take 120 + 80 + 80 = 280 of the 400 pixels, so a larger x hits no cell. Column 2
  // holds the status that picks the row's text colour.
  void SetUp() override {
    list.resize(400, 200);
    list.InsertColumn(0, "Name", CListCtrl::kLeft, 120);
    list.InsertColumn(1, "Size", CListCtrl::kLeft, 80);
    list.InsertColumn(2, "Status", CListCtrl::kLeft, 80);
    list.SetStatusColumns(-1, 2);
    const char* rows[][3] = {
        {"beta", "10", "Normal"}, {"alpha", "9", "Warning"}, {"gamma", "100", "Odd"}};
    for (int i = 0; i < 3; ++i) {
      list.InsertItem(i, rows[i][0]);
      list.SetItemText(i, 1, rows[i][1]);
      list.SetItemText(i, 2, rows[i][2]);
      // Ties a number to each record, beta 100, alpha 101 and gamma 102, so that a test can tell
      // whether it moved with its row.
      list.SetItemData(i, 100 + i);
    }
  }
  CXListCtrl list;
};

TEST_F(XListTest, HeadingClicksAlternateTheOrderAndRowsKeepTheirData) {
  // The first click sorts the sizes by value as 9, 10, 100. As texts they would come out as 10,
  // 100, 9.
  list.OnColumnClick(1);
  EXPECT_TRUE(list.IsSortAscending());
  EXPECT_EQ(list.GetHeaderCtrl()->GetSortColumn(), 1);
  EXPECT_EQ(list.GetItemText(0, 1), "9");
  EXPECT_EQ(list.GetItemText(2, 1), "100");
  list.OnColumnClick(1);
  EXPECT_FALSE(list.IsSortAscending());
  // The heading keeps its own sort direction, which must agree with the list's after each click.
  EXPECT_FALSE(list.GetHeaderCtrl()->IsSortAscending());
  EXPECT_EQ(list.GetItemText(0, 1), "100");
  list.OnColumnClick(1);
  EXPECT_TRUE(list.IsSortAscending());
  list.OnColumnClick(0);
  EXPECT_TRUE(list.IsSortAscending()) << "a new column starts ascending";
  EXPECT_EQ(list.GetItemText(0, 0), "alpha");
  // The record behind each row moved with it.
  for (int row = 0; row < 3; ++row) {
    const QString name = list.GetItemText(row, 0);
    const quintptr expected = name == "beta" ? 100 : name == "alpha" ? 101 : 102;
    EXPECT_EQ(list.GetItemData(row), expected) << name.toStdString();
  }
}

TEST_F(XListTest, StripesStatusColoursAndSelection) {
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  EXPECT_EQ(list.GetRowTextColor(0), 0u);
  EXPECT_EQ(list.GetRowTextColor(1), 0x0000FFu);
  EXPECT_EQ(list.GetRowTextColor(2), 0u) << "unknown status is black";
  // The new colour applies to a row that is already in the list, without setting its text again.
  list.SetStatusColor("Odd", 0x009900);
  EXPECT_EQ(list.GetRowTextColor(2), 0x009900u);

  QImage image = GrabImage(list.viewport());
  const int right = 390;  // beyond the columns: only the stripes
  const int h = CXListCtrl::kRowHeight;
  EXPECT_EQ(list.visualItemRect(list.topLevelItem(1)).height(), h);
  EXPECT_EQ(PixelAt(image, 110, h / 2), 0xFAFAFAu);
  EXPECT_EQ(PixelAt(image, 110, h + h / 2), 0xE3E3E3u);
  // The list has three rows, so bands 3 and 4 lie below them and carry on the alternation: even
  // bands light, odd bands darker.
  EXPECT_EQ(PixelAt(image, right, 3 * h + h / 2), 0xE3E3E3u) << "bands below the rows";
  EXPECT_EQ(PixelAt(image, right, 4 * h + h / 2), 0xFAFAFAu);
  bool red_text = false;
  for (int x = 0; x < 120; ++x) {
    // Antialiased edges are blends, so the scan looks for one pixel of pure red anywhere in the
    // first cell of row 1.
    for (int y = h; y < 2 * h; ++y) red_text |= PixelAt(image, x, y) == 0x0000FFu;
  }
  EXPECT_TRUE(red_text) << "the Warning row is drawn red";

  list.topLevelItem(0)->setSelected(true);
  image = GrabImage(list.viewport());
  // The selection colour replaces the stripe. In COLORREF order 0xFFF2DE is RGB(222, 242, 255), a
  // pale blue.
  EXPECT_EQ(PixelAt(image, 110, h / 2), 0xFFF2DEu);
}

TEST_F(XListTest, SortingKeepsTheSelectionAndTheMarkOnTheSameRows) {
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.topLevelItem(0)->setSelected(true);  // beta
  list.topLevelItem(2)->setSelected(true);  // gamma
  // NoUpdate moves only the current item. The default would select gamma alone and drop beta from
  // the selection.
  list.setCurrentItem(list.topLevelItem(2), 0, QItemSelectionModel::NoUpdate);
  // Sorts by size ascending, by size descending and then by name, so gamma goes to row 2, row 0
  // and row 2 again.
  for (int column : {1, 1, 0}) {
    list.OnColumnClick(column);
    QStringList selected;
    for (int row = 0; row < list.GetItemCount(); ++row)
      if (list.topLevelItem(row)->isSelected()) selected << list.GetItemText(row, 0);
    // The names were collected in row order, which differs from round to round, so they are sorted
    // before the comparison.
    selected.sort();
    EXPECT_EQ(selected, (QStringList{"beta", "gamma"}));
    EXPECT_EQ(list.GetItemText(list.GetSelectionMark(), 0), "gamma");
  }
}

TEST_F(XListTest, GridLinesAndFullRowSelectionFollowTheExtendedStyle) {
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const int h = CXListCtrl::kRowHeight;
  EXPECT_EQ(PixelAt(GrabImage(list.viewport()), 60, h - 1), 0xFAFAFAu) << "no lines by default";
  // Without full-row selection a click beside the first cell selects nothing.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(150, h / 2));
  EXPECT_TRUE(list.selectedItems().isEmpty());

  list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  const QImage image = GrabImage(list.viewport());
  EXPECT_EQ(PixelAt(image, 60, h - 1), 0xD0D0D0u) << "line under the row";
  // The first column is 120 wide, so its line is at x = 119, the last pixel inside the cell, just
  // as the row's line is at h - 1.
  EXPECT_EQ(PixelAt(image, 119, h / 2), 0xD0D0D0u) << "line right of the first cell";
  // x = 150 lies in the second column, yet with full-row selection the click selects row 1.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(150, h + h / 2));
  ASSERT_EQ(list.selectedItems().size(), 1);
  EXPECT_EQ(list.selectedItems().front(), list.topLevelItem(1));
  EXPECT_FALSE(list.HasCheckBoxes());
}

TEST(XListCheckTest, CheckBoxesToggleAndCentreWithoutText) {
  CXListCtrl list;
  list.resize(300, 120);
  list.InsertColumn(0, "Use", CListCtrl::kLeft, 280);
  list.SetCheckBoxes(true);
  list.InsertItem(0, "first");
  list.InsertItem(1, "");
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const int h = CXListCtrl::kRowHeight;
  const int w = list.viewport()->width();
  const QRect left_box = CXListCtrl::CheckBoxRect(QRect(0, 0, w, h), false);
  EXPECT_EQ(left_box, QRect(6, 2, h - 4, h - 4));
  const QRect centred = CXListCtrl::CheckBoxRect(QRect(0, h, w, h), true);
  // The box is h - 4 wide and is placed half its width plus one pixel left of the middle: with w =
  // 300 and h = 20 that is 150 - 8 - 1 = 141.
  EXPECT_EQ(centred.left(), w / 2 - (h - 4) / 2 - 1);

  QImage image = GrabImage(list.viewport());
  // Row 1 has an empty text, so its box is painted at the centred place: first a pixel of the
  // fill, then one of the border.
  EXPECT_EQ(PixelAt(image, centred.center().x(), centred.center().y()), 0xE9E3DEu);
  EXPECT_EQ(PixelAt(image, centred.left(), centred.center().y()), 0x8E7F76u);

  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, left_box.center());
  EXPECT_TRUE(list.GetCheck(0));
  EXPECT_FALSE(list.GetCheck(1));
  image = GrabImage(list.viewport());
  EXPECT_EQ(PixelAt(image, left_box.left() + 9, left_box.top() + 4), 0x6A4F3Fu) << "the tick";
  // x = 200 is in the same row but far right of the box, which starts at x = 6 and is h - 4 wide.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(200, h / 2));
  EXPECT_TRUE(list.GetCheck(0)) << "a click beside the box does not toggle";
}

}  // namespace
