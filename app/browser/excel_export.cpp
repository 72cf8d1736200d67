/*
 * Turns the rows of a list control into a one-sheet .xlsx file through libxlsxwriter.
 * ExportListToExcel drives the run: it leaves early when there is nothing to export, asks for a
 * path, copies headings and cell texts out of the control and reports the outcome in a message
 * box. WriteWorkbook passes WriteWorkbookFile to ReplaceFileWith as a callback, so the library
 * writes to a temporary path and not to the one the user chose. The sheet name goes through
 * SanitizeSheetName just before the sheet is added.
 */
#include "app/browser/excel_export.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "app/core/shell_utility.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kSheetNameChars = 31;
constexpr int kTextTitle = 35051;
constexpr int kTextExported = 35053;
constexpr int kTextFilter = 35055;
constexpr int kTextFailed = 35068;

void TrimApostrophes(QString& name) {
  while (name.startsWith('\'')) name.remove(0, 1);
  while (name.endsWith('\'')) name.chop(1);
}

bool WriteRow(lxw_worksheet* sheet, int row, const QStringList& cells) {
  for (int column = 0; column < cells.size(); ++column) {
    // Always a text cell: a text such as "=1+1" is shown, never computed.
    const QByteArray text = cells[column].toUtf8();
    if (worksheet_write_string(sheet, row, column, text.constData(), nullptr) != LXW_NO_ERROR)
      return false;
  }
  return true;
}

bool WriteWorkbookFile(const std::string& path, const QString& sheet_name,
                       const QStringList& headings, const std::vector<QStringList>& rows) {
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book) return false;
  const QByteArray name = SanitizeSheetName(sheet_name).toUtf8();
  lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
  // A null sheet skips the headings, and the first failed row ends the loop. The close below still
  // runs then, because it stands to the left of its &&. rows[0] goes to row index 1, under the
  // headings at index 0.
  bool written = sheet && WriteRow(sheet, 0, headings);
  for (size_t i = 0; written && i < rows.size(); ++i)
    written = WriteRow(sheet, static_cast<int>(i + 1), rows[i]);
  // Closing frees the workbook whatever happened; it writes the file.
  return workbook_close(book) == LXW_NO_ERROR && written;
}

std::vector<QStringList> ListRows(const CListCtrl& list, int columns) {
  std::vector<QStringList> rows;
  for (int item = 0; item < list.GetItemCount(); ++item) {
    QStringList cells;
    for (int column = 0; column < columns; ++column) cells << list.GetItemText(item, column);
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace

QString SanitizeSheetName(const QString& name) {
  QString clean;
  for (const QChar c : name)
    if (!QStringLiteral("[]:*?/\\").contains(c)) clean += c;
  TrimApostrophes(clean);
  if (clean.size() > kSheetNameChars) {
    // The size counts UTF-16 units, so the cut can split a surrogate pair; the stray half is
    // dropped, leaving 30 units. The cut can also leave an inner apostrophe at the end, hence the
    // second trim.
    clean.truncate(kSheetNameChars);
    if (clean.back().isHighSurrogate()) clean.chop(1);
    TrimApostrophes(clean);
  }
  return clean.isEmpty() ? QStringLiteral("Sheet1") : clean;
}

QString DefaultExcelFileName(const QDateTime& now) {
  return now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".xlsx");
}

bool WriteWorkbook(const std::string& path, const QString& sheet, const QStringList& headings,
                   const std::vector<QStringList>& rows) {
  // The temporary file is created beside path, so the folder has to exist before ReplaceFileWith
  // runs.
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  return ReplaceFileWith(path, [&](const std::string& temp) {
    return WriteWorkbookFile(temp, sheet, headings, rows);
  });
}

QString ChooseExcelFile(QWidget* parent) {
  QFileDialog chooser(parent, UiText(kTextTitle), QString(),
                      UiText(kTextFilter) + QStringLiteral(" (*.xlsx)"));
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without a suffix gets this one: "report" comes back as "report.xlsx".
  chooser.setDefaultSuffix(QStringLiteral("xlsx"));
  chooser.selectFile(DefaultExcelFileName(QDateTime::currentDateTime()));
  if (RunModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
  return chooser.selectedFiles().front();
}

ExportResult ExportListToExcel(const CListCtrl& list, const QString& table, QWidget* parent) {
  // With five columns, 0 to 2 are exported; with two or fewer nothing is left, which counts as an
  // empty list.
  const int columns = list.columnCount() - 2;
  if (list.GetItemCount() == 0 || columns <= 0) return ExportResult::kEmptyList;
  const QString path = ChooseExcelFile(parent);
  if (path.isEmpty()) return ExportResult::kCancelled;
  QStringList headings;
  for (int column = 0; column < columns; ++column) headings << list.headerItem()->text(column);
  if (!WriteWorkbook(path.toStdString(), table, headings, ListRows(list, columns))) {
    AfxMessageBox(UiText(kTextFailed) + "\n" + path);
    return ExportResult::kFailed;
  }
  // Both texts go into one arg() call, so a "%1" inside the path is not taken for a placeholder.
  AfxMessageBox(QString("%1\n%2!").arg(UiText(kTextExported), path));
  return ExportResult::kWritten;
}
