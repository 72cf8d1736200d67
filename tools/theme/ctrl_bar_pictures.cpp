/*
 * Draws the control bar and picker pictures as size-and-paint entries saved through SavePicture.
 * Each button symbol is a plain function that Button calls twice, once for the normal face and
 * once for the selected one, after it has set the pen and brush. Symbols therefore choose only
 * shapes, and one that needs an outline changes the brush itself. DrawCtrlBarPictures first builds
 * the button file names, then the entries pointing at them, then adds the fixed-name pictures and
 * saves the whole list until one fails.
 */
#include "ctrl_bar_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <string>
#include <vector>

#include "shell_pictures.h"

namespace {

// kBar is shared by the button faces, the sound buttons' starting fill and the bar background, so
// these pictures match when placed together.
const QColor kBar(0xEE, 0xEF, 0xF1);
const QColor kBarLine(0xC4, 0xC7, 0xCC);
const QColor kSymbol(0x4A, 0x4F, 0x57);
const QColor kSymbolSel(0x16, 0x5C, 0xA3);
const QColor kTrack(0xC9, 0xCE, 0xD4);
const QColor kFill(0x2F, 0x7B, 0xD0);
const QColor kThumb(0x1E, 0x4F, 0x8A);

using Symbol = void (*)(QPainter&);

// A 30 x 30 button: the symbol on the bar's colour, or on a blue face when
// pressed or under the mouse.
Paint Button(Symbol symbol, bool selected) {
  return [=](QPainter& p, const QSize& s) {
    // Painting the whole square first hides the entry's white fill, which would otherwise show
    // around the rounded corners of the selected face.
    p.fillRect(QRect(QPoint(0, 0), s), kBar);
    if (selected) {
      FillGradient(p, QRectF(1, 1, s.width() - 2, s.height() - 2), QColor(0xE6, 0xF1, 0xFC),
                   QColor(0xB9, 0xD5, 0xF2), 4);
      p.setPen(QPen(QColor(0x7D, 0xA2, 0xCE), 1));
      p.setBrush(Qt::NoBrush);
      // Inset half a pixel from the face, so the 1-wide outline lies on the face's outermost
      // pixels.
      p.drawRoundedRect(QRectF(1.5, 1.5, s.width() - 3, s.height() - 3), 4, 4);
    }
    const QColor colour = selected ? kSymbolSel : kSymbol;
    // Symbols rely on this state: a pen and a brush of the same colour, so a plain drawRect or
    // drawPolygon comes out solid.
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    symbol(p);
  };
}

// The height is fixed at 9 to 21 with the tip at 15, the button's middle; x is the left edge
// whichever way it points. With x 11 and w 10, a right-pointing one has its base at 11 and its tip
// at 21.
void Triangle(QPainter& p, qreal x, qreal w, bool right) {
  const qreal tip = right ? x + w : x;
  const qreal base = right ? x : x + w;
  p.drawPolygon(QPolygonF{{base, 9}, {base, 21}, {tip, 15}});
}

void PlaySymbol(QPainter& p) { Triangle(p, 11, 10, true); }
void PauseSymbol(QPainter& p) {
  p.drawRect(QRectF(10, 9, 3, 12));
  p.drawRect(QRectF(17, 9, 3, 12));
}
void StopSymbol(QPainter& p) { p.drawRect(QRectF(10, 10, 10, 10)); }
// The second triangle starts where the first ends, so the pair covers 7 to 23 and is centred on
// 15. FastSymbol uses the same spans with the tips turned round.
void SlowSymbol(QPainter& p) {
  Triangle(p, 7, 8, false);
  Triangle(p, 15, 8, false);
}
void FastSymbol(QPainter& p) {
  Triangle(p, 7, 8, true);
  Triangle(p, 15, 8, true);
}
// Bar and triangles cover 7 to 24. NextSectionSymbol is the mirror image about x 15, covering 6 to
// 23, so a change to one needs the mirrored change in the other.
void PriorSectionSymbol(QPainter& p) {
  p.drawRect(QRectF(7, 9, 2, 12));
  Triangle(p, 10, 7, false);
  Triangle(p, 17, 7, false);
}
void NextSectionSymbol(QPainter& p) {
  Triangle(p, 6, 7, true);
  Triangle(p, 13, 7, true);
  p.drawRect(QRectF(21, 9, 2, 12));
}
// Mirrored about x 15 by NextFrameSymbol: the bar at 9 to 11 here becomes 19 to 21 there.
void PriorFrameSymbol(QPainter& p) {
  p.drawRect(QRectF(9, 9, 2, 12));
  Triangle(p, 12, 9, false);
}
void NextFrameSymbol(QPainter& p) {
  Triangle(p, 9, 9, true);
  p.drawRect(QRectF(19, 9, 2, 12));
}
void CaptureSymbol(QPainter& p) {
  // The brush from Button is kept so that the body and lens can be outlines while the small block
  // on top is filled again.
  const QBrush brush = p.brush();
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(6.5, 10.5, 17, 11), 2, 2);
  p.drawEllipse(QPointF(15, 16), 3.5, 3.5);
  p.setBrush(brush);
  p.drawRect(QRectF(11, 8, 6, 2));
}
// x and y are the top left corner of a 16 by 12 film frame; the half pixels below keep its outline
// sharp. The caller's brush is back in place on return, so AviMultiSymbol can call this twice.
void FilmAt(QPainter& p, qreal x, qreal y) {
  const QBrush brush = p.brush();
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(x + 0.5, y + 0.5, 15, 11));
  p.setBrush(brush);
  // Gives four pairs of holes, at x + 2, 6, 10 and 14, along the top and bottom edges.
  for (qreal hole = x + 2; hole < x + 15; hole += 4) {
    p.drawRect(QRectF(hole, y + 2, 1.5, 1.5));
    p.drawRect(QRectF(hole, y + 8.5, 1.5, 1.5));
  }
}
void AviSymbol(QPainter& p) { FilmAt(p, 7, 9); }
// The second frame is not filled, so the first stays visible where they overlap.
void AviMultiSymbol(QPainter& p) {
  FilmAt(p, 5, 6);
  FilmAt(p, 9, 12);
}
void ReportSymbol(QPainter& p) {
  const QBrush brush = p.brush();
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(9.5, 6.5, 11, 17));
  p.setBrush(brush);
  // Three text lines, at y 11, 15 and 19.
  for (int y = 11; y <= 19; y += 4) p.drawLine(QPointF(12, y), QPointF(18, y));
}
void VideoSymbol(QPainter& p) {
  // Brightness and contrast: a circle half filled.
  const QBrush brush = p.brush();
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(15, 15), 7, 7);
  p.setBrush(brush);
  // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. Starting at
  // 90 degrees and spanning 180 fills the left half.
  p.drawPie(QRectF(8, 8, 14, 14), 90 * 16, 180 * 16);
}
// Splits a 16 by 14 area into equal cells and fills those from row filled_from_row down. Passing
// the row count leaves all of them empty; Wnd42Symbol passes 1 of 2 rows, so its lower two 8 by 7
// cells are filled.
void Grid(QPainter& p, int columns, int rows, int filled_from_row) {
  const QBrush brush = p.brush();
  const qreal w = 16.0 / columns;
  const qreal h = 14.0 / rows;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      p.setBrush(r >= filled_from_row ? brush : QBrush(Qt::NoBrush));
      p.drawRect(QRectF(7.5 + c * w, 8.5 + r * h, w, h));
    }
  p.setBrush(brush);
}
void Wnd1Symbol(QPainter& p) { Grid(p, 1, 1, 1); }
void Wnd2Symbol(QPainter& p) { Grid(p, 2, 1, 1); }
void Wnd4Symbol(QPainter& p) { Grid(p, 2, 2, 2); }
void Wnd42Symbol(QPainter& p) { Grid(p, 2, 2, 1); }
void Wnd9Symbol(QPainter& p) { Grid(p, 3, 3, 3); }
void FullScreenSymbol(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  for (const QPointF& corner : {QPointF(7, 8), QPointF(23, 8), QPointF(7, 22), QPointF(23, 22)}) {
    // The arms turn towards the middle. From corner (7, 8) the line runs (7, 12), (7, 8), (12, 8);
    // from (23, 22) both steps are negative.
    const qreal dx = corner.x() < 15 ? 5 : -5;
    const qreal dy = corner.y() < 15 ? 4 : -4;
    p.drawPolyline(QPolygonF{corner + QPointF(0, dy), corner, corner + QPointF(dx, 0)});
  }
}
void StartRecordSymbol(QPainter& p) {
  // Only the brush turns red. The pen keeps Button's colour, so the rim still tells the selected
  // picture from the normal one.
  p.setBrush(QColor(0xD0, 0x30, 0x30));
  p.drawEllipse(QPointF(15, 15), 6, 6);
}
void StopRecordSymbol(QPainter& p) {
  p.setBrush(QColor(0xD0, 0x30, 0x30));
  p.drawRect(QRectF(10, 10, 10, 10));
}

// The 15 x 14 sound button: a speaker with waves, or crossed out.
Paint Sound(bool on) {
  // Nothing is filled behind the speaker: the sound entries start from kBar instead of white.
  return [=](QPainter& p, const QSize&) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSymbol);
    p.drawPolygon(QPolygonF{{1, 5}, {4, 5}, {8, 1}, {8, 13}, {4, 9}, {1, 9}});
    p.setBrush(Qt::NoBrush);
    if (on) {
      p.setPen(QPen(kSymbolSel, 1.2));
      // Arc angles are sixteenths of a degree too: from 60 degrees below three o'clock to 60
      // above, so the waves bulge away from the speaker.
      p.drawArc(QRectF(6, 4, 5, 6), -60 * 16, 120 * 16);
      p.drawArc(QRectF(6, 1.5, 8, 11), -60 * 16, 120 * 16);
    } else {
      p.setPen(QPen(QColor(0xC8, 0x30, 0x30), 1.5));
      p.drawLine(QPointF(10, 4), QPointF(14, 10));
      p.drawLine(QPointF(10, 10), QPointF(14, 4));
    }
  };
}

// A seek bar's track or fill, flat with a darker line along the bottom.
Paint Track(QColor colour) {
  return [=](QPainter& p, const QSize& s) {
    p.fillRect(QRect(QPoint(0, 0), s), colour);
    // Drawn after the flat fill because it covers the last pixel row of it. Both rectangles come
    // from the size, so the progress and volume bars can share this.
    p.fillRect(QRect(0, s.height() - 1, s.width(), 1), colour.darker(115));
  };
}

// The inner rectangle leaves a 1-pixel border of kThumb; in the 5 by 7 progress thumb it is 3 by
// 5.
Paint Thumb() {
  return [](QPainter& p, const QSize& s) {
    p.fillRect(QRect(QPoint(0, 0), s), kThumb);
    p.fillRect(QRect(1, 1, s.width() - 2, s.height() - 2), kFill.lighter(120));
  };
}

// An arrow of the picker strip, 20 pixels across, pointing up or down.
Paint PickerArrow(bool up, bool pressed) {
  return [=](QPainter& p, const QSize& s) {
    p.fillRect(QRect(QPoint(0, 0), s),
               pressed ? QColor(0x7C, 0x7C, 0x7C) : QColor(0x49, 0x49, 0x49));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0xE8, 0xE8));
    // In a 20 by 20 picture the arrow is 10 wide around x 10 and runs from y 6 to 14; pointing up,
    // its tip is (10, 6).
    const qreal cx = s.width() / 2.0;
    const qreal top = 6;
    const qreal bottom = s.height() - 6;
    p.drawPolygon(up ? QPolygonF{{cx - 5, bottom}, {cx + 5, bottom}, {cx, top}}
                     : QPolygonF{{cx - 5, top}, {cx + 5, top}, {cx, bottom}});
  };
}

// The bar's background: flat, a line along the top, the ends closed.
Paint Background(int side) {
  // A negative side closes the left end and a positive one the right. Zero draws neither, so the
  // middle piece shows no seam beside its neighbours.
  return [=](QPainter& p, const QSize& s) {
    p.fillRect(QRect(QPoint(0, 0), s), kBar);
    p.fillRect(QRect(0, 0, s.width(), 1), kBarLine);
    if (side < 0) p.fillRect(QRect(0, 0, 1, s.height()), kBarLine);
    if (side > 0) p.fillRect(QRect(s.width() - 1, 0, 1, s.height()), kBarLine);
  };
}

}  // namespace

bool DrawCtrlBarPictures(const QDir& theme) {
  const QColor white(Qt::white);
  // One symbol serves both file names, the second one for the selected state.
  struct Face {
    const char* name;
    const char* selected_name;
    Symbol symbol;
  };
  const Face faces[] = {
      {"play.jpg", "play_sel.jpg", PlaySymbol},
      {"pause.jpg", "pause_sel.jpg", PauseSymbol},
      {"stop.jpg", "stop_sel.jpg", StopSymbol},
      {"slow.jpg", "slow_sel.jpg", SlowSymbol},
      {"fast.jpg", "fast_sel.jpg", FastSymbol},
      {"prior_section.jpg", "prior_section_sel.jpg", PriorSectionSymbol},
      {"next_section.jpg", "next_section_sel.jpg", NextSectionSymbol},
      {"capture.jpg", "capture_sel.jpg", CaptureSymbol},
      {"avi.jpg", "avi_sel.jpg", AviSymbol},
      {"avimulti.jpg", "avimulti_sel.jpg", AviMultiSymbol},
      // The bar asks for this one with a capital extension.
      {"report.JPG", "report_sel.jpg", ReportSymbol},
      {"video.jpg", "video_sel.jpg", VideoSymbol},
      {"wnd_1.jpg", "wnd_1_sel.jpg", Wnd1Symbol},
      {"wnd_2.jpg", "wnd_2_sel.jpg", Wnd2Symbol},
      {"wnd_4.jpg", "wnd_4_sel.jpg", Wnd4Symbol},
      {"wnd_42.jpg", "wnd_42_sel.jpg", Wnd42Symbol},
      {"wnd_9.jpg", "wnd_9_sel.jpg", Wnd9Symbol},
      {"fullscreen.jpg", "fullscreen_sel.jpg", FullScreenSymbol},
      {"next_frame.jpg", "next_frame_sel.jpg", NextFrameSymbol},
      {"prior_frame.jpg", "prior_frame_sel.jpg", PriorFrameSymbol},
      {"start_record.jpg", "start_record_sel.jpg", StartRecordSymbol},
      {"stop_record.jpg", "stop_record_sel.jpg", StopRecordSymbol},
  };
  // Picture keeps the name as a pointer; the names live here meanwhile.
  std::vector<std::string> names;
  // All names are added before a pointer to one is taken, since a growing vector moves its strings
  // and could leave earlier c_str() pointers dangling.
  for (const Face& face : faces) {
    names.push_back(std::string("play_ctrl_bar/") + face.name);
    names.push_back(std::string("play_ctrl_bar/") + face.selected_name);
  }
  const QSize button(30, 30);
  std::vector<Picture> pictures;
  for (size_t i = 0; i < std::size(faces); ++i) {
    // Names lie in pairs, normal then selected: for stop, i is 2 and the names are at 4 and 5.
    pictures.push_back({names[2 * i].c_str(), button, white, Button(faces[i].symbol, false)});
    pictures.push_back({names[2 * i + 1].c_str(), button, white, Button(faces[i].symbol, true)});
  }
  const QSize bar_piece(5, 60);
  const QSize progress(200, 7);
  const QSize volume(61, 9);
  const Picture others[] = {
      {"play_ctrl_bar/sound.jpg", QSize(15, 14), kBar, Sound(true)},
      {"play_ctrl_bar/sound_x.jpg", QSize(15, 14), kBar, Sound(false)},
      {"play_ctrl_bar/ctrl_bk_left.bmp", bar_piece, white, Background(-1)},
      {"play_ctrl_bar/ctrl_bk_mid.bmp", bar_piece, white, Background(0)},
      {"play_ctrl_bar/ctrl_bk_right.bmp", bar_piece, white, Background(1)},
      {"play_ctrl_bar/progress.bmp", progress, white, Track(kTrack)},
      {"play_ctrl_bar/progress_sel.bmp", progress, white, Track(kFill)},
      {"play_ctrl_bar/progress_thumb.bmp", QSize(5, 7), white, Thumb()},
      {"play_ctrl_bar/slider_sound.bmp", volume, white, Track(kTrack)},
      {"play_ctrl_bar/slider_sound_sel.bmp", volume, white, Track(kFill)},
      {"play_ctrl_bar/slider_sound_thumb.bmp", QSize(5, 9), white, Thumb()},
      {"picker/arrow_up.bmp", QSize(20, 20), white, PickerArrow(true, false)},
      {"picker/arrow_up_sel.bmp", QSize(20, 20), white, PickerArrow(true, true)},
      {"picker/arrow_down.bmp", QSize(20, 20), white, PickerArrow(false, false)},
      {"picker/arrow_down_sel.bmp", QSize(20, 20), white, PickerArrow(false, true)},
  };
  // Joining the lists lets one loop save both. These entries use literals, so their names need no
  // storage.
  pictures.insert(pictures.end(), std::begin(others), std::end(others));
  // SavePicture reads the name pointers here, so names must stay alive and unchanged until the
  // loop ends.
  for (const Picture& picture : pictures)
    if (!SavePicture(theme, picture)) return false;
  return true;
}
