/*
 * Draws the report as two pages: a title with lines, pictures and map on the first, a title with
 * one picture and notes on the second. The dialog step hands an accepted printer to the drawing
 * step, which stores the page width and both resolutions in members before the page helpers read
 * them. Sizes given in screen pixels are multiplied by printer dpi over screen dpi. Each title
 * returns the y below itself, and the page body starts from there.
 */
#include "app/export/print_wnd.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "app/ui/cx_img.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTitleReport = 11105;
constexpr int kTitleNotes = 11106;
// The resolution the report's sizes in printer pixels were made for.
constexpr int kPrinterDpi = 300;

QFont Arial(int pixels) {
  QFont font("Arial");
  font.setPixelSize(pixels);
  return font;
}

void DrawPicture(QPainter& painter, const QString& path, const RECT& rect) {
  CCxImg picture;
  if (!picture.Load(path) || !picture.Draw(&painter, rect))
    painter.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                     Qt::black);
}

}  // namespace

// Seven or more pictures get nine cells, so a tenth is not printed, while 3 pictures get a 2 by 2
// grid with one spare cell.
std::pair<int, int> PictureGridShape(int n) {
  if (n <= 0) return {0, 0};
  if (n <= 2) return {n, 1};
  if (n <= 4) return {2, 2};
  if (n <= 6) return {3, 2};
  return {3, 3};
}

CPrintWnd::CPrintWnd(QWidget* reportPage) : QWidget(reportPage), reportPage_(reportPage) { hide(); }

bool CPrintWnd::Print(const ReportPrintout& printout) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, reportPage_);
  // Cancelling counts as success, so a false result is left to mean that printing itself failed.
  if (RunModal(dialog) != QDialog::Accepted) return true;
  return PrintTo(printer, printout);
}

bool CPrintWnd::PrintTo(QPrinter& printer, const ReportPrintout& printout) {
  // This has to come before the painter begins to take effect on all platforms; it also replaces
  // the resolution HighResolution chose.
  printer.setResolution(kPrinterDpi);
  printer.setDocName("Print");
  printer.setFromTo(1, 2);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  pageWidth_ = page.width();
  printerDpiX_ = printer.logicalDpiX();
  printerDpiY_ = printer.logicalDpiY();
  screenDpiX_ = reportPage_ ? reportPage_->logicalDpiX() : 96;
  screenDpiY_ = reportPage_ ? reportPage_->logicalDpiY() : 96;
  const double sy = static_cast<double>(printerDpiY_) / screenDpiY_;
  // At 300 dpi against a 96 dpi screen the scale is 3.125, so 60 screen pixels become 187.
  const int top = static_cast<int>(sy * 60);
  DrawReportPage(painter, printout, DrawPageTitle(painter, UiText(kTitleReport), top));
  const bool second = printer.newPage();
  if (second) DrawNotesPage(painter, printout, DrawPageTitle(painter, UiText(kTitleNotes), top));
  // end() stands first so that the job is closed even when the second page could not be started.
  return painter.end() && second;
}

int CPrintWnd::DrawPageTitle(QPainter& painter, const QString& title, int y) const {
  painter.setFont(Arial(80));
  const QFontMetrics metrics = painter.fontMetrics();
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, y, pageWidth_, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                   title);
  return y + metrics.height();
}

void CPrintWnd::DrawReportPage(QPainter& painter, const ReportPrintout& printout, int y) const {
  const double sx = static_cast<double>(printerDpiX_) / screenDpiX_;
  const double sy = static_cast<double>(printerDpiY_) / screenDpiY_;
  const int m = static_cast<int>(sx * 78), g = static_cast<int>(sy * 10);
  y += 2 * g;
  // The lines in the report page's own font, at the printer's scale.
  painter.setFont(Arial(static_cast<int>(sy * 15)));
  const int lineHeight = painter.fontMetrics().height();
  painter.drawText(QRect(m, y, pageWidth_ / 2 - m, lineHeight), Qt::AlignLeft, printout.driverLine);
  painter.drawText(QRect(pageWidth_ / 2, y, pageWidth_ / 2 - m, lineHeight), Qt::AlignLeft,
                   printout.speedLine);
  const int left = m, right = pageWidth_ - m, width = right - left;
  int gridTop = static_cast<int>(sy * printout.driverLineHeight + y) + g;
  const auto [columns, rows] = PictureGridShape(static_cast<int>(printout.pictures.size()));
  int gridBottom = gridTop;
  if (columns > 0) {
    const int cw = width / columns;
    const int ch = static_cast<int>(cw * 240.0 / 352.0);
    const int gap = static_cast<int>(sx * 2);
    gridBottom = gridTop + ch * rows;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // Neighbouring cells each give up one gap, so twice that lies between them. The last
        // column ends at the right margin and so takes the pixels that dividing the width left
        // over.
        const int x = left + c * cw + (c > 0 ? gap : 0);
        const int cy = gridTop + r * ch + (r > 0 ? gap : 0);
        const int x2 = c == columns - 1 ? right : left + (c + 1) * cw - gap;
        const int y2 = gridTop + (r + 1) * ch - (r == rows - 1 ? 0 : gap);
        const int i = r * columns + c;
        DrawPicture(painter, i < printout.pictures.size() ? printout.pictures[i] : QString(),
                    RECT{x, cy, x2, y2});
      }
    }
  }
  // A map that cannot be loaded leaves its space blank, unlike a grid picture, which turns black.
  // Without pictures the map starts one g below gridTop.
  if (!printout.mapPicture.isEmpty()) {
    const int mapTop = gridBottom + g;
    CCxImg map;
    if (map.Load(printout.mapPicture))
      map.Draw(&painter,
               RECT{left, mapTop, right, mapTop + static_cast<int>(sy * printout.mapHeight)});
  }
}

void CPrintWnd::DrawNotesPage(QPainter& painter, const ReportPrintout& printout, int y) const {
  const double sx = static_cast<double>(printerDpiX_) / screenDpiX_;
  const double sy = static_cast<double>(printerDpiY_) / screenDpiY_;
  const int m = static_cast<int>(sx * 78), g = static_cast<int>(sy * 10);
  const int top = y + 2 * g;
  // The height is kept free even without a chosen picture, so the notes start at the same place
  // either way.
  const int bottom = top + static_cast<int>(sy * printout.chosenPictureHeight);
  if (!printout.chosenPicture.isEmpty())
    DrawPicture(painter, printout.chosenPicture, RECT{m, top, pageWidth_ - m, bottom});
  painter.setFont(Arial(50));
  const int step = static_cast<int>(sy * 24);
  int line = bottom + g;
  for (const QString& text : printout.noteLines) {
    painter.drawText(QRect(m, line, pageWidth_ - 2 * m, step), Qt::AlignLeft | Qt::AlignTop, text);
    line += step;
  }
}
