/*
 * Draws the headings of a list header and the empty strip after them. The base class's paint calls
 * paintSection for the visible sections, and paintEvent then fills what is left of the viewport in
 * the same style. Titles and the sort column are kept by logical index, while the frame depends on
 * the visual position.
 */
#include "app/ui/sort_header_ctrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "app/ui/draw_utils.h"
#include "app/ui/global_font.h"
#include "app/ui/popup_draw.h"
#include "app/ui/qt_convert.h"

namespace {

constexpr COLORREF kHeadTop = 0xE1E1E1;
constexpr COLORREF kHeadBottom = 0xFFFFFF;
constexpr COLORREF kSortedTop = 0xB2ADAB;
constexpr COLORREF kSortedBottom = 0xEFE9E6;
constexpr COLORREF kFrame = 0xA6A6A6;
constexpr COLORREF kArrow = 0x4E4C4A;

}  // namespace

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
}

void CSortHeaderCtrl::SetSortArrow(int column, bool ascending) {
  sort_column_ = column;
  ascending_ = ascending;
  // The headings are drawn on the viewport, so an update of the header widget itself would not
  // repaint them.
  viewport()->update();
}

void CSortHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  const RECT r = ToRect(rect);
  painter->save();
  if (logical_index == sort_column_) {
    GradientFillVertical(painter, r, kSortedTop, kSortedBottom);
    // Ascending puts the tip at top + 6 above a base at top + 11; descending swaps the two.
    const int tip = ascending_ ? r.top + 6 : r.top + 11;
    const int base = ascending_ ? r.top + 11 : r.top + 6;
    painter->setPen(Qt::NoPen);
    painter->setBrush(ToQColor(kArrow));
    painter->drawPolygon(QPolygon(
        {QPoint(r.right - 10, base), QPoint(r.right - 4, base), QPoint(r.right - 7, tip)}));
  } else {
    GradientFillVertical(painter, r, kHeadTop, kHeadBottom);
  }
  // Sections can be moved, so the first and last on screen are found by visual index.
  const int visual = visualIndex(logical_index);
  const bool first = visual == 0;
  const bool last = visual == count() - 1;
  const int left = first ? r.left - 1 : r.left;
  const int right = first ? r.right + 1 : (last ? r.right : r.right + 2);
  FrameRectColor(kFrame, painter, left, r.top - 1, right, r.bottom - 1);

  const QString title = logical_index < titles_.size() ? titles_[logical_index] : QString();
  const QFont& font = CGlobalFont::Instance().GetNormalFont();
  // Moves the centred text down by a quarter of the spare height: in a 24 pixel heading with a 16
  // pixel font, by 2.
  const int shift = (r.bottom - r.top - QFontMetrics(font).height()) / 4;
  painter->setFont(font);
  painter->setPen(ToQColor(text_color_));
  painter->drawText(ToQRect(RECT{r.left + 3, r.top + shift, r.right, r.bottom + shift}),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
  painter->restore();
}

void CSortHeaderCtrl::paintEvent(QPaintEvent* e) {
  QHeaderView::paintEvent(e);
  // The strip right of the last heading looks like an empty heading.
  const int used = length() - offset();
  // With sections 300 long scrolled by 50, used is 250, and a 400 wide viewport leaves a strip
  // from 250 to 400.
  if (used >= viewport()->width()) return;
  QPainter painter(viewport());
  const RECT strip{used, 0, viewport()->width(), viewport()->height()};
  GradientFillVertical(&painter, strip, kHeadTop, kHeadBottom);
  FrameRectColor(kFrame, &painter, strip.left - 1, strip.top - 1, strip.right, strip.bottom - 1);
}
