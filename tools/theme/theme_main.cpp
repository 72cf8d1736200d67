// Draws the pictures of the default theme with QPainter:
//   tarnview_theme <Theme folder>
// Every picture is drawn from fixed shapes and colours, so two runs give the
// same files.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

#include "chart_pictures.h"
#include "ctrl_bar_pictures.h"
#include "preview_pictures.h"
#include "shell_pictures.h"
#include "video_pictures.h"

namespace {

using Painter = std::function<void(QPainter&, const QSize&)>;

// The close button of a popup's title bar: a cross on a rounded face.
Painter CloseButton(QColor top, QColor bottom, QColor cross) {
  return [=](QPainter& p, const QSize& s) {
    // Covers the whole picture, so grey and not Save's white shows around the rounded face.
    p.fillRect(QRect(QPoint(0, 0), s), QColor(0xB4, 0xB4, 0xB4));
    FillGradient(p, QRectF(1, 2, s.width() - 2, s.height() - 4), top, bottom, 3);
    p.setPen(QPen(cross, 2, Qt::SolidLine, Qt::RoundCap));
    // For 20 by 22 the centre is (10, 11), which is also the centre of the 18 by 18 face, so the
    // cross sits in its middle.
    const QPointF c(s.width() / 2.0, s.height() / 2.0);
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
  };
}

// The default face of the dialogs' push buttons.
Painter ButtonFace(QColor top, QColor bottom, QColor frame) {
  return [=](QPainter& p, const QSize& s) {
    p.fillRect(QRect(QPoint(0, 0), s), Qt::white);
    // Starting at 0.5 and one pixel smaller than the picture, the rectangle puts the 1-wide frame
    // on the outermost pixels. The path below repeats it and must change with it.
    FillGradient(p, QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), top, bottom, 3);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 3, 3);
    p.setPen(QPen(frame, 1));
    // drawPath would also fill with the current brush. None is set here, so the painter must
    // arrive with its default empty brush for the gradient to stay visible.
    p.drawPath(path);
  };
}

// A push button face with a small folder or document drawn at its left end,
// where the button's text leaves room.
Painter IconButtonFace(QColor top, QColor bottom, QColor frame, bool folder) {
  return [=](QPainter& p, const QSize& s) {
    // The plain face goes first: it paints over the whole picture, and it needs the brush still
    // unset, which the icon code then changes.
    ButtonFace(top, bottom, frame)(p, s);
    // Centred vertically: with a height of 23 the 14 by 11 box starts at y 6 and has its middle at
    // 11.5.
    const QRectF icon(7.5, (s.height() - 12) / 2.0 + 0.5, 14, 11);
    p.setPen(QPen(QColor(0x6A, 0x6A, 0x6A), 1));
    if (folder) {
      p.setBrush(QColor(0xF2, 0xC8, 0x5C));
      // The body leaves the top 2 pixels of the box free for the tab drawn next, which covers only
      // the left 6.
      p.drawRect(icon.adjusted(0, 2, 0, 0));
      p.drawRect(QRectF(icon.x(), icon.y(), 6, 2));
    } else {
      p.setBrush(Qt::white);
      // Narrowed by 2 on each side and raised and lowered by 1, the wide box becomes an upright 10
      // by 13 page.
      p.drawRect(icon.adjusted(2, -1, -2, 1));
      for (int line = 0; line < 3; ++line)
        p.drawLine(QPointF(icon.x() + 4, icon.y() + 2.5 + 3 * line),
                   QPointF(icon.right() - 4, icon.y() + 2.5 + 3 * line));
    }
  };
}

// Works like SavePicture but starts from opaque white, needs no alpha step and makes no folder, so
// the target folder must exist.
bool Save(const QString& path, const QSize& size, const Painter& paint) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved, so drawing is finished by then.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, size);
  }
  if (!image.save(path, nullptr, 95)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

// Returns 0 when the pictures were written, 1 when a folder or picture could not be, and 2 for a
// wrong argument count.
int main(int argc, char** argv) {
  // Created before the count is checked because Qt removes the options it knows, such as
  // -platform, from argc and argv.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarnview_theme <Theme folder>\n");
    return 2;
  }
  const QDir theme(QString::fromLocal8Bit(argv[1]));
  // The trailing slash is kept by filePath, so a file name can be appended directly.
  const QString folder = theme.filePath("Default/");
  // Both folders are made here because Save does not create them. mkpath also succeeds when a
  // folder already exists, so the tool can be run again on the same theme.
  if (!QDir().mkpath(folder) || !QDir().mkpath(theme.filePath("Common"))) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
    return 1;
  }
  const QSize close_size(20, 22);   // the title bar's close button
  const QSize button_size(80, 26);  // a dialog's push button
  const QSize long_button_size(180, 26);
  const QSize open_button_size(108, 23);
  // Hides the Picture of shell_pictures.h within main. It has no fill colour, as Save begins with
  // white.
  struct Picture {
    const char* name;
    QSize size;
    Painter paint;
  };
  const Picture pictures[] = {
      {"top_tag_btn_exit.jpg", close_size,
       CloseButton(QColor(0xF4, 0xF4, 0xF4), QColor(0xC8, 0xC8, 0xC8), QColor(0x50, 0x50, 0x50))},
      {"top_tag_btn_exit_over.jpg", close_size,
       CloseButton(QColor(0xF0, 0x70, 0x60), QColor(0xC0, 0x30, 0x20), Qt::white)},
      {"btn_bk.jpg", button_size,
       ButtonFace(QColor(0xFC, 0xFC, 0xFC), QColor(0xDC, 0xDC, 0xDC), QColor(0x9A, 0x9A, 0x9A))},
      {"btn_bk_over.jpg", button_size,
       ButtonFace(QColor(0xEA, 0xF4, 0xFF), QColor(0xB8, 0xD8, 0xF6), QColor(0x5A, 0x8C, 0xC8))},
      {"btn_bk_unenable.jpg", button_size,
       ButtonFace(QColor(0xEE, 0xEE, 0xEE), QColor(0xEE, 0xEE, 0xEE), QColor(0xC4, 0xC4, 0xC4))},
      {"btn_very_long_normal.jpg", long_button_size,
       ButtonFace(QColor(0xFC, 0xFC, 0xFC), QColor(0xDC, 0xDC, 0xDC), QColor(0x9A, 0x9A, 0x9A))},
      {"btn_very_long_over.jpg", long_button_size,
       ButtonFace(QColor(0xEA, 0xF4, 0xFF), QColor(0xB8, 0xD8, 0xF6), QColor(0x5A, 0x8C, 0xC8))},
      // The file page's open buttons.
      {"btn_open_file.jpg", open_button_size,
       IconButtonFace(QColor(0xFC, 0xFC, 0xFC), QColor(0xDC, 0xDC, 0xDC), QColor(0x9A, 0x9A, 0x9A),
                      false)},
      {"btn_open_file_sel.jpg", open_button_size,
       IconButtonFace(QColor(0xEA, 0xF4, 0xFF), QColor(0xB8, 0xD8, 0xF6), QColor(0x5A, 0x8C, 0xC8),
                      false)},
      {"btn_folder_open.jpg", open_button_size,
       IconButtonFace(QColor(0xFC, 0xFC, 0xFC), QColor(0xDC, 0xDC, 0xDC), QColor(0x9A, 0x9A, 0x9A),
                      true)},
      {"btn_folder_open_sel.jpg", open_button_size,
       IconButtonFace(QColor(0xEA, 0xF4, 0xFF), QColor(0xB8, 0xD8, 0xF6), QColor(0x5A, 0x8C, 0xC8),
                      true)},
  };
  for (const Picture& picture : pictures) {
    // The first failure ends the program, leaving the pictures already written in place.
    if (!Save(folder + picture.name, picture.size, picture.paint)) return 1;
  }
  // The settings box's tabs: grey when another tab is chosen, blue when this one is.
  const QSize tab_size(64, 22);
  const Picture common[] = {
      {"uinbut_terminal_monitor_normal.jpg", tab_size,
       ButtonFace(QColor(0xF4, 0xF4, 0xF4), QColor(0xD4, 0xD4, 0xD4), QColor(0xA0, 0xA0, 0xA0))},
      {"uinbut_terminal_monitor_over.jpg", tab_size,
       ButtonFace(QColor(0xEA, 0xF4, 0xFF), QColor(0xB8, 0xD8, 0xF6), QColor(0x5A, 0x8C, 0xC8))},
  };
  for (const Picture& picture : common) {
    // The names here are relative to Common, unlike those in the table above, which go into
    // Default.
    if (!Save(theme.filePath("Common/") + picture.name, picture.size, picture.paint)) return 1;
  }
  // The calls run from left to right and stop at the first false, so a failure skips the groups
  // after it and gives exit code 1.
  return DrawCtrlBarPictures(theme) && DrawShellPictures(theme) && DrawChartPictures(theme) &&
                 DrawPreviewPictures(theme) && DrawVideoPictures(theme)
             ? 0
             : 1;
}
