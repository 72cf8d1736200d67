// The report's print job: the print dialog, then two pages drawn at the
// printer's resolution from what the report shows on screen.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

class QPainter;
class QPrinter;

// What the two pages print; heights are on-screen pixels.
struct ReportPrintout {
  QString driverLine;
  QString speedLine;
  int driverLineHeight = 0;
  QStringList pictures;
  QString mapPicture;
  int mapHeight = 0;
  QString chosenPicture;
  int chosenPictureHeight = 0;
  QStringList noteLines;
};

// (columns, rows) of the picture grid for n pictures; (0, 0) without any.
std::pair<int, int> PictureGridShape(int n);

class CPrintWnd : public QWidget {
 public:
  explicit CPrintWnd(QWidget* reportPage);

  // The print dialog (through the dialog seam); nothing unless it is
  // accepted. False when the document could not be printed.
  bool Print(const ReportPrintout& printout);
  // Both pages on an accepted printer.
  bool PrintTo(QPrinter& printer, const ReportPrintout& printout);

 private:
  int DrawPageTitle(QPainter& painter, const QString& title, int y) const;
  void DrawReportPage(QPainter& painter, const ReportPrintout& printout, int y) const;
  void DrawNotesPage(QPainter& painter, const ReportPrintout& printout, int y) const;

  int pageWidth_ = 0;
  int printerDpiX_ = 0;
  int printerDpiY_ = 0;
  int screenDpiX_ = 96;
  int screenDpiY_ = 96;
  QWidget* reportPage_;
};
