/*
 * Checks how lists and plain rows become workbooks, and what is left on disk when that fails.
 * Written files are read back by a separate Python script, so the writer is not judged by its own
 * code. ReadWorkbook() returns the script's JSON, and TextRows() turns its rows into strings while
 * checking that each filled cell is stored as text. The list tests add the chooser and message
 * boxes on top of the same writer checks.
 */
#include "app/browser/excel_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <filesystem>
#include <fstream>

#include "app/browser/tests/browser_test_support.h"
#include "app/ui/x_list_ctrl.h"

namespace {

// The workbook as openpyxl reads it.
QJsonObject ReadWorkbook(const std::string& path) {
  // The script prints a JSON object with "sheets" and "rows". Its error output goes into the
  // failure text, and output that does not parse yields an empty object.
  QProcess python;
  python.start("/usr/bin/python3",
               {QString(TARNVIEW_SOURCE_DIR) + "/app/browser/tests/read_workbook.py",
                QString::fromStdString(path)});
  python.waitForFinished(60000);
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Every cell a text (an empty text reads back as no value); the rows' values.
std::vector<QStringList> TextRows(const QJsonObject& book) {
  std::vector<QStringList> rows;
  for (const QJsonValue& row : book["rows"].toArray()) {
    QStringList cells;
    for (const QJsonValue& cell : row.toArray()) {
      // An empty text comes back as null, which has no text type to check; toString() turns it
      // into "" again, so the row still compares equal.
      if (!cell["value"].isNull()) {
        EXPECT_EQ(cell["type"].toString(), "s")
            << cell["value"].toVariant().toString().toStdString();
      }
      cells << cell["value"].toString();
    }
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

class ExcelExportTest : public testing::Test {
 protected:
  void SetUp() override { PrepareTest(); }
};

TEST_F(ExcelExportTest, SheetNamesExcelAccepts) {
  // Forbidden characters and edge apostrophes go, the rest is cut at 31 UTF-16 units, and a name
  // with nothing left becomes "Sheet1". Two characters plus 35 are cut to 2 + 29 = 31. The emoji
  // takes two units, so 30 + 2 = 32 is too long; cutting at 31 would split the pair, so the whole
  // character is dropped and 30 remain.
  const std::pair<QString, QString> cases[] = {
      {"Event", "Event"},
      {"a[b]c:d*e?f/g\\h", "abcdefgh"},
      {"'quoted'", "quoted"},
      {"''", "Sheet1"},
      {"[]:*?/\\", "Sheet1"},
      {"", "Sheet1"},
      {QString(40, 'x'), QString(31, 'x')},
      {QString(30, 'x') + "'y", QString(30, 'x')},  // cut at 31, then the edge apostrophe goes
      {"日志" + QString(35, QChar(0x65E5)), "日志" + QString(29, QChar(0x65E5))},
      {QString(30, 'x') + QString::fromUcs4(U"\U0001F600"), QString(30, 'x')},
  };
  for (const auto& [name, sheet] : cases)
    EXPECT_EQ(SanitizeSheetName(name), sheet) << name.toStdString();
}

TEST_F(ExcelExportTest, DefaultNameIsTheLocalTime) {
  EXPECT_EQ(DefaultExcelFileName(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3))),
            "20261214090503.xlsx");
}

TEST_F(ExcelExportTest, EveryCellIsWrittenAsTextIntoNewFolders) {
  // Neither folder exists yet, so the writer has to create both.
  const std::string path = NewFolder() + "new/deeper/book.xlsx";
  // These values would change if the writer guessed types: "=1+1" would become a formula, "0042"
  // would lose its zeros and "-3.5" would turn into a number.
  const std::vector<QStringList> rows = {{"1", "=1+1", "it's", "0042"},
                                         {"2", "", "ünïcode 日志", "-3.5"}};
  ASSERT_TRUE(WriteWorkbook(path, "Operate: log?", {"No.", "Time", "Kind", "Event"}, rows));
  const QJsonObject book = ReadWorkbook(path);
  EXPECT_EQ(book["sheets"].toArray(), QJsonArray{"Operate log"});
  const std::vector<QStringList> read = TextRows(book);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0], (QStringList{"No.", "Time", "Kind", "Event"}));
  EXPECT_EQ(read[1], rows[0]);
  EXPECT_EQ(read[2], rows[1]);
}

TEST_F(ExcelExportTest, AFailedExportLeavesTheOldWorkbookAndNoTemporaryFile) {
  const std::string folder = NewFolder();
  const std::string path = folder + "book.xlsx";
  ASSERT_TRUE(WriteWorkbook(path, "Event", {"No."}, {{"old"}}));
  // A text longer than a cell can hold fails the write half way.
  EXPECT_FALSE(WriteWorkbook(path, "Event", {"No."}, {{"new"}, {QString(40000, 'x')}}));
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"book.xlsx"});
  EXPECT_EQ(TextRows(ReadWorkbook(path))[1], QStringList{"old"});
}

class ListExportTest : public ExcelExportTest {
 protected:
  void SetUp() override {
    ExcelExportTest::SetUp();
    for (const char* heading : {"No.", "Time", "Kind", "Event", "Relation", "Status"})
      list_.InsertColumn(0, heading, CListCtrl::kLeft, 50);
  }
  // Row 0 carries the formula-like "=1+1". Column 4 stays unset and column 5 gets "2"; the export
  // must leave out both.
  void AddRows(int n) {
    for (int i = 0; i < n; ++i) {
      list_.InsertItem(i, QString::number(i + 1));
      list_.SetItemText(i, 1, "2024-01-01 00:00:00");
      list_.SetItemText(i, 2, "Alarm log");
      list_.SetItemText(i, 3, i == 0 ? "=1+1" : "Alarm input 1");
      list_.SetItemText(i, 5, "2");
    }
  }
  CXListCtrl list_;
  BoxAnswers boxes_;
};

TEST_F(ListExportTest, TheListWithoutItsKeyColumnsIsExported) {
  AddRows(3);
  const std::string path = NewFolder() + "device.xlsx";
  boxes_.choose = QString::fromStdString(path);
  EXPECT_EQ(ExportListToExcel(list_, "Event", nullptr), ExportResult::kWritten);
  const QJsonObject book = ReadWorkbook(path);
  EXPECT_EQ(book["sheets"].toArray(), QJsonArray{"Event"});
  const std::vector<QStringList> rows = TextRows(book);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (QStringList{"No.", "Time", "Kind", "Event"}));
  EXPECT_EQ(rows[1], (QStringList{"1", "2024-01-01 00:00:00", "Alarm log", "=1+1"}));
  EXPECT_EQ(boxes_.messages, QStringList{"Exported to\n" + boxes_.choose + "!"});
}

TEST_F(ListExportTest, NothingHappensForAnEmptyListOrACancelledChooser) {
  // The empty list is noticed before a chooser opens, hence the count of 0. With a row added the
  // chooser does open, and its empty answer cancels the export.
  EXPECT_EQ(ExportListToExcel(list_, "Event", nullptr), ExportResult::kEmptyList);
  EXPECT_EQ(boxes_.choosers, 0);
  AddRows(1);
  EXPECT_EQ(ExportListToExcel(list_, "Event", nullptr), ExportResult::kCancelled);
  EXPECT_EQ(boxes_.choosers, 1);
  EXPECT_TRUE(boxes_.messages.isEmpty());
}

// /proc takes no new files, whoever asks; a folder without write permission
// stops every user but root.
TEST_F(ListExportTest, AnExportIntoAReadOnlyFolderShowsAFailure) {
  AddRows(2);
  const std::string read_only = NewFolder();
  chmod(read_only.c_str(), 0555);
  std::vector<std::string> targets = {"/proc/self/device.xlsx"};
  if (geteuid() != 0) targets.push_back(read_only + "device.xlsx");
  for (const std::string& target : targets) {
    // The comparison below covers the whole message list, so messages of the previous target must
    // be gone.
    boxes_.messages.clear();
    boxes_.choose = QString::fromStdString(target);
    EXPECT_EQ(ExportListToExcel(list_, "Event", nullptr), ExportResult::kFailed) << target;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(boxes_.messages, QStringList{"The workbook could not be written:\n" + boxes_.choose});
  }
  chmod(read_only.c_str(), 0755);
  // The folder must be wholly empty: a temporary file left by the failed export would show here.
  EXPECT_TRUE(FolderNames(read_only).empty());
}

}  // namespace
