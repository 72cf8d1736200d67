/*
 * Checks that clicks in the chart panel's tree bring up the right chart and write the right code
 * to the operation log. The log outlives a single test, so expectations are about the rows added
 * since a remembered count. The panel is painted after being shown and after each click, because
 * the tree learns its row positions while painting.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "app/playback/dlg_curve.h"
#include "app/playback/wnd_curve_template.h"
#include "app/playback/wnd_speed_curve.h"
#include "app/playback/wnd_tree.h"
#include "app/ui/tests/qt_app.h"
#include "tests/support/program_test_support.h"

namespace {

// Gives the codes of the log rows from index before on, oldest first; empty when nothing was
// logged since that count was taken.
std::vector<int> NewOperations(size_t before) {
  std::vector<int> codes;
  const auto rows = OperateLogRows();
  for (size_t i = before; i < rows.size(); ++i) codes.push_back(rows[i].second);
  return codes;
}

class ChartPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    // Counted before the panel is made, since making and showing it already logs two operations.
    before = OperateLogRows().size();
    panel = std::make_unique<CDlgCurve>();
    panel->resize(900, 400);
    panel->show();
    ProcessEvents();
    GrabImage(panel.get());  // the tree knows its rows once painted
  }
  // Clicks the tree row.
  void ClickRow(int row) {
    // Aims at the middle of a row 20 pixels high: row 3 is clicked at y 70. This holds only while
    // RowHeight is 20.
    QTest::mouseClick(panel->Tree(), Qt::LeftButton, {}, QPoint(60, row * 20 + 10));
    GrabImage(panel.get());
  }
  size_t before = 0;
  std::unique_ptr<CDlgCurve> panel;
};

TEST_F(ChartPanelTest, TreePicksTheChartAndLogsWhichOne) {
  EXPECT_EQ(NewOperations(before), (std::vector<int>{40, 40})) << "speed shown and selected";
  EXPECT_EQ(panel->VisibleChart(), CDlgCurve::kSpeedChart);
  EXPECT_EQ(panel->Tree()->GetSelection(), QPoint(0, 1));
  EXPECT_EQ(panel->Tree()->RowHeight(), 20);
  EXPECT_EQ(panel->SpeedChart()->geometry(), QRect(204, 2, 692, 396));
  EXPECT_EQ(panel->Tree()->geometry(), QRect(14, 10, 180, 380));

  struct Row {
    int row, chart, code;
  };
  // The order matters, as each row starts from the chart the one before left. Code 0 stands for a
  // click that logs nothing and keeps the chart.
  const Row rows[] = {
      {2, CDlgCurve::kSensorChart, 41},   {4, CDlgCurve::kInputChart, 43},
      {5, CDlgCurve::kTemplateChart, 44}, {5, CDlgCurve::kTemplateChart, 0},  // again: nothing
      {0, CDlgCurve::kTemplateChart, 0},                                      // the header: nothing
      {12, CDlgCurve::kTemplateChart, 0},                                     // below the last row
      {3, CDlgCurve::kTemplateChart, 44}, {1, CDlgCurve::kSpeedChart, 40}};
  for (const Row& row : rows) {
    const size_t logged = OperateLogRows().size();
    ClickRow(row.row);
    EXPECT_EQ(panel->VisibleChart(), row.chart) << "row " << row.row;
    const std::vector<int> expected = row.code ? std::vector<int>{row.code} : std::vector<int>{};
    EXPECT_EQ(NewOperations(logged), expected) << "row " << row.row;
    if (row.row == 5) {
      EXPECT_EQ(panel->TemplateChart()->GetSelectedView(), CWndCurveTemplate::kEventView);
    }
    // Rows 3 and 5 share the template chart and differ in its view, so going from one to the other
    // is logged although the chart stays.
    if (row.row == 3) {
      EXPECT_EQ(panel->TemplateChart()->GetSelectedView(), CWndCurveTemplate::kInputView);
    }
  }
  EXPECT_EQ(panel->Tree()->Groups()[0][0].expanded, 1) << "a header is never collapsed";
  panel->resize(900, 170);
  panel->Tree()->resize(180, 150);
  // The rows get lower with the tree: 20 pixels at a height of 380, 18 at 150.
  EXPECT_EQ(panel->Tree()->RowHeight(), 18);
}

}  // namespace
