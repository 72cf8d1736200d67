/*
 * Holds the drawing and saving helpers the other picture sources share, and draws the main
 * window's own pictures with them. SavePicture makes the folder, has Draw run the entry's painting
 * function on a filled image, and writes the result. Tab and Small wrap a symbol in a face,
 * setting the pen and an empty brush before they call it. DrawShellPictures saves its table first
 * and then writes the loading animation from the Spinner frames, which do not pass through
 * SavePicture.
 */
#include "shell_pictures.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

#include "gif_writer.h"

namespace {

QImage Draw(const QSize& size, const QColor& fill, const Paint& paint) {
  QImage image(size, QImage::Format_ARGB32);
  // A new QImage has undefined contents, so it is filled before painting; whatever the painter
  // leaves untouched keeps this colour.
  image.fill(fill);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p, size);
  return image;
}

// Drawn on a 32-pixel grid, scaled to the picture.
void ProgramSymbol(QPainter& p, const QSize& s) {
  // For the 128-pixel picture the factor is 4, so the same coordinates serve both sizes.
  p.scale(s.width() / 32.0, s.height() / 32.0);
  FillGradient(p, QRectF(1, 1, 30, 30), QColor(0x3B, 0x8C, 0xD8), QColor(0x1E, 0x5F, 0xA8), 6);
  p.setBrush(Qt::white);
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF{{12, 9}, {12, 23}, {23, 16}});
}

// A page tab: a face with a small symbol left of where the text goes.
Paint Tab(bool over, const Paint& symbol) {
  // The symbol is copied into the returned function, so the caller's object need not outlive the
  // call.
  return [=](QPainter& p, const QSize& s) {
    // The top two rows stay outside the face; under the mouse they keep the entry's white fill.
    const QRectF face(0, 2, s.width(), s.height() - 2);
    if (over) {
      FillGradient(p, face, QColor(0xFA, 0xFC, 0xFF), QColor(0xCF, 0xE0, 0xF2), 4);
      p.setPen(QPen(QColor(0x8C, 0xAE, 0xD2), 1));
      p.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    } else {
      // The title bar's own gradient from y = 2 down, so the face blends in.
      FillGradient(p, QRectF(QPointF(0, 0), s), QColor(0xE5, 0xE5, 0xE5), QColor(0xB1, 0xB1, 0xB1));
    }
    p.save();
    // Gives the symbol a 24 by 22 box whose top is at 13 in a 48-pixel tab, which centres it
    // vertically. The shift is undone by restore().
    p.translate(14, s.height() / 2.0 - 11);
    p.setPen(QPen(over ? QColor(0x16, 0x6F, 0xA7) : QColor(0x50, 0x50, 0x50), 2));
    p.setBrush(Qt::NoBrush);
    symbol(p, QSize(24, 22));
    p.restore();
  };
}

void Film(QPainter& p, const QSize& s) {
  p.drawRect(QRectF(1, 3, s.width() - 2, s.height() - 6));
  p.drawLine(QPointF(7, 3), QPointF(7, s.height() - 3));
  p.drawLine(QPointF(s.width() - 7, 3), QPointF(s.width() - 7, s.height() - 3));
}
// The circle takes its diameter from the height: in the 24 by 22 box it is 22 wide and centred at
// (12, 11).
void Play(QPainter& p, const QSize& s) {
  p.drawEllipse(QRectF(1, 0, s.height(), s.height()));
  QPolygonF triangle{{9, 6}, {9, 16}, {17, 11}};
  p.drawPolygon(triangle);
}
void Sheet(QPainter& p, const QSize& s) {
  p.drawRect(QRectF(4, 0, s.width() - 8, s.height()));
  // In a 22-pixel box the lines fall at y 6, 11 and 16.
  for (int y = 6; y < s.height() - 2; y += 5) p.drawLine(QPointF(8, y), QPointF(s.width() - 8, y));
}
void Gear(QPainter& p, const QSize& s) {
  const QPointF c(s.width() / 2.0, s.height() / 2.0);
  p.drawEllipse(c, 7, 7);
  p.drawEllipse(c, 2.5, 2.5);
  for (int i = 0; i < 8; ++i) {
    // Each tooth starts again from the unrotated state; without save and restore the shifts and
    // turns would add up.
    p.save();
    p.translate(c);
    p.rotate(i * 45);
    p.drawLine(QPointF(0, -7), QPointF(0, -10));
    p.restore();
  }
}

// A 14-pixel button of the title bar's right end.
Paint Small(bool over, const Paint& symbol) {
  // Only the face is painted, so the corners cut by the radius of 2 keep the entry's white.
  return [=](QPainter& p, const QSize& s) {
    FillGradient(p, QRectF(QPointF(0, 0), s),
                 over ? QColor(0xF8, 0xFB, 0xFF) : QColor(0xE0, 0xE0, 0xE0),
                 over ? QColor(0xC4, 0xDA, 0xF0) : QColor(0xC4, 0xC4, 0xC4), 2);
    p.setPen(QPen(over ? QColor(0x16, 0x6F, 0xA7) : QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(Qt::NoBrush);
    symbol(p, s);
  };
}

void Minus(QPainter& p, const QSize&) { p.drawLine(QPointF(3.5, 10), QPointF(10.5, 10)); }
void Square(QPainter& p, const QSize&) { p.drawRect(QRectF(3.5, 3.5, 7, 7)); }
void TwoSquares(QPainter& p, const QSize&) {
  p.drawRect(QRectF(5.5, 2.5, 6, 6));
  p.drawRect(QRectF(2.5, 5.5, 6, 6));
}
void Info(QPainter& p, const QSize&) {
  p.drawEllipse(QRectF(2.5, 2.5, 9, 9));
  p.drawLine(QPointF(7, 6.5), QPointF(7, 10));
  // The point is drawn as a dot as wide as the pen, 1.5 pixels.
  p.drawPoint(QPointF(7, 4.5));
}

}  // namespace

// Needs a path relative to theme and may be called for folders that do not exist yet. A failure is
// reported on stderr by path and returned as false.
bool SavePicture(const QDir& theme, const Picture& picture) {
  const QString path = theme.filePath(picture.name);
  QDir().mkpath(QFileInfo(path).path());
  const QImage image = Draw(picture.size, picture.fill, picture.paint);
  const bool jpeg = path.endsWith(".jpg");
  // JPEG holds no alpha, so the image is turned into RGB32 first. The null format lets Qt choose
  // by the file's suffix; 95 is the quality.
  if (!(jpeg ? image.convertToFormat(QImage::Format_RGB32) : image).save(path, nullptr, 95)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

namespace {

// Eight frames of eight spokes, the dark one moving on by one spoke each frame. Greys lose nothing
// in the GIF writer, which keeps only grey levels.
std::vector<QImage> Spinner() {
  std::vector<QImage> frames;
  for (int f = 0; f < 8; ++f) {
    frames.push_back(Draw(QSize(32, 32), QColor(0xE6, 0xE6, 0xE6), [f](QPainter& p, const QSize&) {
      p.translate(16, 16);
      for (int i = 0; i < 8; ++i) {
        // Adding 8 keeps the remainder from going negative. In frame 2, spoke 2 has age 0 and is
        // darkest at 60, spoke 1 has age 1 at 82, and spoke 3 has age 7 at 214, still darker than
        // the 230 background.
        const int age = (f - i + 8) % 8;
        p.setPen(QPen(QColor::fromHsv(0, 0, 60 + age * 22), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -7), QPointF(0, -13));
        // The turns are meant to add up here, each spoke lying 45 degrees on from the last.
        p.rotate(45);
      }
    }));
  }
  return frames;
}

}  // namespace

// Works through a path fill, so the painter's pen and brush are neither used nor changed. The
// gradient spans r from top to bottom, and a radius of 0 gives square corners.
void FillGradient(QPainter& p, const QRectF& r, QColor top, QColor bottom, qreal radius) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  p.fillPath(path, g);
}

bool DrawShellPictures(const QDir& theme) {
  const QSize tab(150, 48);
  const QSize small(14, 14);
  const QColor white(Qt::white);
  const QColor clear(Qt::transparent);
  const Picture pictures[] = {
      {"Default/top_tag_btn_video.jpg", tab, white, Tab(false, Film)},
      {"Default/top_tag_btn_video_over.jpg", tab, white, Tab(true, Film)},
      {"Default/top_tag_btn_record.jpg", tab, white, Tab(false, Play)},
      {"Default/top_tag_btn_record_over.jpg", tab, white, Tab(true, Play)},
      {"Default/top_tag_btn_report.jpg", tab, white, Tab(false, Sheet)},
      {"Default/top_tag_btn_report_over.jpg", tab, white, Tab(true, Sheet)},
      {"Default/top_tag_btn_other.jpg", tab, white, Tab(false, Gear)},
      {"Default/top_tag_btn_other_over.jpg", tab, white, Tab(true, Gear)},
      {"Default/top_tag_btn_min.jpg", small, white, Small(false, Minus)},
      {"Default/top_tag_btn_min_over.jpg", small, white, Small(true, Minus)},
      {"Default/top_tag_btn_reposition_normal.jpg", small, white, Small(false, TwoSquares)},
      {"Default/top_tag_btn_reposition_normal_over.jpg", small, white, Small(true, TwoSquares)},
      {"Default/top_tag_btn_reposition_max.jpg", small, white, Small(false, Square)},
      {"Default/top_tag_btn_reposition_max_over.jpg", small, white, Small(true, Square)},
      {"Default/top_btn_config.jpg", small, white, Small(false, Info)},
      {"Default/top_btn_config_sel.jpg", small, white, Small(true, Info)},
      {"Default/msg_tip.png", QSize(36, 36), clear,
       [](QPainter& p, const QSize&) {
         p.setBrush(QColor(0x2D, 0x7D, 0xD2));
         p.setPen(Qt::NoPen);
         p.drawEllipse(QRectF(1, 1, 34, 34));
         p.setBrush(Qt::white);
         // Dot and stem are both 5 wide and centred on x 18, the middle of the disc.
         p.drawEllipse(QRectF(15.5, 7, 5, 5));
         p.drawRoundedRect(QRectF(15.5, 14, 5, 15), 2, 2);
       }},
      {"Default/login_bg.png", QSize(360, 240), white,
       [](QPainter& p, const QSize& s) {
         FillGradient(p, QRectF(QPointF(0, 0), s), QColor(0xFC, 0xFC, 0xFC),
                      QColor(0xE2, 0xE6, 0xEA));
         // The blue band is painted over the top 64 rows of the grey background, and the frame
         // comes after both so that neither covers it.
         FillGradient(p, QRectF(0, 0, s.width(), 64), QColor(0x3B, 0x8C, 0xD8),
                      QColor(0x1E, 0x5F, 0xA8));
         p.setPen(QPen(QColor(0xB0, 0xB8, 0xC0), 1));
         p.drawRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
         p.setPen(QPen(Qt::white, 2));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(40, 32), 14, 14);
         p.drawPolygon(QPolygonF{{35, 25}, {35, 39}, {47, 32}});
       }},
      // The program's play symbol: the about box, the window icon, the desktop entry.
      {"Common/tarnview.png", QSize(32, 32), clear, ProgramSymbol},
      {"Common/tarnview_128.png", QSize(128, 128), clear, ProgramSymbol},
      {"play_ctrl_bar/ctrl_separator.jpg", QSize(3, 51), white,
       [](QPainter& p, const QSize& s) {
         // Three 1-pixel columns, a dark one between two light ones.
         p.fillRect(0, 0, 1, s.height(), QColor(0xF4, 0xF4, 0xF4));
         p.fillRect(1, 0, 1, s.height(), QColor(0x8A, 0x8A, 0x8A));
         p.fillRect(2, 0, 1, s.height(), QColor(0xF4, 0xF4, 0xF4));
       }},
      {"video_bk.jpg", QSize(320, 240), white,
       [](QPainter& p, const QSize& s) {
         FillGradient(p, QRectF(QPointF(0, 0), s), QColor(0x30, 0x30, 0x30),
                      QColor(0x18, 0x18, 0x18));
       }},
  };
  for (const Picture& picture : pictures)
    if (!SavePicture(theme, picture)) return false;
  // Reached only when the table was saved. Eight frames at 10 hundredths of a second make one turn
  // last 0.8 seconds.
  return WriteAnimatedGif(theme.filePath("loading.gif"), Spinner(), 10);
}
