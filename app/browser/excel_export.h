// Export of a report list to an Excel workbook (.xlsx): one sheet, the
// headings in row 1 and one row per list row, every cell a text.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class CListCtrl;
class QWidget;

// A name Excel accepts for a sheet: without []:*?/\, without apostrophes at
// either end, at most 31 characters; "Sheet1" when nothing is left.
QString SanitizeSheetName(const QString& name);

// "yyyymmddhhmmss.xlsx" of the local time.
QString DefaultExcelFileName(const QDateTime& now);

// Writes the workbook, making the folders on its path, to a temporary file beside path and renames
// it to path when it is complete; on any failure the temporary file is removed and whatever was at
// path stays as it was.
bool WriteWorkbook(const std::string& path, const QString& sheet, const QStringList& headings,
                   const std::vector<QStringList>& rows);

// The save dialog for a workbook; empty when the user cancels.
QString ChooseExcelFile(QWidget* parent);

enum class ExportResult { kEmptyList, kCancelled, kWritten, kFailed };

// Exports every column of the list but the last two (its relation and
// status keys) to a workbook the user chooses, with sheet name table, and
// tells the user where it went or that it failed. An empty list writes
// nothing and shows nothing.
ExportResult ExportListToExcel(const CListCtrl& list, const QString& table, QWidget* parent);
