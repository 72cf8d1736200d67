/*
 * Paints a flat tree widget as a striped table and sorts it by taking out and reinserting its
 * rows. paintEvent first fills the viewport with bands, then the base class paints and drawRow
 * draws each cell over them. CheckBoxRect alone decides where a check box lies, so drawing and
 * mouse hits agree. A heading click runs OnColumnClick, which compares a cell's kSortRole data
 * where it is set and its shown text otherwise.
 */
#include "app/ui/x_list_ctrl.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/ui/global_font.h"
#include "app/ui/list_compare.h"
#include "app/ui/popup_draw.h"
#include "app/ui/qt_convert.h"
#include "app/ui/sort_header_ctrl.h"

namespace {

// COLORREF keeps red in the low byte and blue in the third, so 0xFFF2DE below is red 0xDE, green
// 0xF2, blue 0xFF: a light blue.
constexpr COLORREF kOddRow = 0xE3E3E3;
constexpr COLORREF kEvenRow = 0xFAFAFA;
constexpr COLORREF kSelectedRow = 0xFFF2DE;
constexpr COLORREF kBoxFace = 0xE9E3DE;
constexpr COLORREF kBoxFrame = 0x8E7F76;
constexpr COLORREF kCheckMark = 0x6A4F3F;
constexpr COLORREF kGridLine = 0xD0D0D0;

// Beside the list's data word (Qt::UserRole + 1) in the first column.
constexpr int kSortRole = Qt::UserRole + 2;

COLORREF StripeColor(int index) { return index % 2 ? kOddRow : kEvenRow; }

// Replaces only the height of the hint. Rows have to be kRowHeight high because paintEvent steps
// its bands by that value.
class FixedRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), CXListCtrl::kRowHeight);
  }
};

}  // namespace

CXListCtrl::CXListCtrl(QWidget* parent) : CListCtrl(parent), header_(new CSortHeaderCtrl(this)) {
  native_check_boxes_ = false;
  setHeader(header_);
  // The tree view's header takes clicks only when it sorts itself; this one
  // sorts on a click as well.
  header_->setSectionsClickable(true);
  setItemDelegate(new FixedRowDelegate(this));
  viewport()->setAutoFillBackground(false);
  // Looked up by the exact text of the status cell, case included.
  status_colors_ = {{"Normal", 0},
                    {"Online", 0x009900},
                    {"Offline", 0},
                    {"Warning", 0x0000FF},
                    {"ConfirmedWarning", 0xEB23ED}};
  connect(header_, &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
}

int CXListCtrl::InsertColumn(int column, const QString& heading, int format, int width) {
  header_->AddTitle(heading);
  return CListCtrl::InsertColumn(column, heading, format, width);
}

void CXListCtrl::SetStatusColumns(int relation_column, int status_column) {
  relation_column_ = relation_column;
  status_column_ = status_column;
  viewport()->update();
}

void CXListCtrl::SetStatusColor(const QString& status, COLORREF color) {
  status_colors_.insert(status, color);
  viewport()->update();
}

COLORREF CXListCtrl::GetRowTextColor(int item) const {
  if (status_column_ < 0) return 0;
  return status_colors_.value(GetItemText(item, status_column_), 0);
}

void CXListCtrl::SetHScrollHidden(bool hidden) {
  setHorizontalScrollBarPolicy(hidden ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// The key is stored in the row item, so it moves along when rows are sorted. An empty text is
// still a valid key and replaces the cell's own text in the comparison.
void CXListCtrl::SetItemSortText(int item, int subitem, const QString& text) {
  if (QTreeWidgetItem* row = topLevelItem(item)) row->setData(subitem, kSortRole, text);
}

void CXListCtrl::OnColumnClick(int column) {
  // The members start as column 0 and not ascending, so a first click on column 0 flips to
  // ascending, as a first click on another column does.
  ascending_ = column != sort_column_ ? true : !ascending_;
  sort_column_ = column;
  header_->SetSortArrow(column, ascending_);
  // Whole rows move, so every row keeps its data word and check state; the
  // selection and the selection mark stay on the same rows.
  const QList<QTreeWidgetItem*> selected = selectedItems();
  QTreeWidgetItem* mark = currentItem();
  // takeTopLevelItem detaches rows without deleting them, so until addTopLevelItems this list
  // alone holds them and an early return would leak them. Taking them also loses selection and
  // mark, hence the copies above.
  QList<QTreeWidgetItem*> rows;
  while (topLevelItemCount() > 0) rows.append(takeTopLevelItem(0));
  const bool ascending = ascending_;
  const auto sort_text = [column](const QTreeWidgetItem* row) {
    const QVariant key = row->data(column, kSortRole);
    return key.isValid() ? key.toString() : row->text(column);
  };
  // Rows that compare equal keep their present order, so an earlier sort by another column
  // survives within them.
  std::stable_sort(rows.begin(), rows.end(), [&sort_text, ascending](auto* a, auto* b) {
    return CompareListTexts(sort_text(a), sort_text(b), ascending) < 0;
  });
  addTopLevelItems(rows);
  // NoUpdate moves the mark without touching the selection, which the loop below restores.
  if (mark) setCurrentItem(mark, 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* row : selected) row->setSelected(true);
}

QRect CXListCtrl::CheckBoxRect(const QRect& row_rect, bool text_empty) {
  const int l = row_rect.x();
  const int t = row_rect.y();
  const int b = t + row_rect.height();
  // A row 18 high at y 36 gives a 14-pixel box at y 38. With text it starts 6 pixels in; without
  // text, in a row from x 0 and 200 wide, at 100 - 7 - 1 = 92.
  const int side = b - t - 4;
  const int left = text_empty ? l + row_rect.width() / 2 - side / 2 - 1 : l + 6;
  return QRect(left, t + 2, side, side);
}

void CXListCtrl::DrawCheckBox(QPainter* painter, const QRect& row_rect, const QString& text,
                              bool checked, COLORREF text_color) const {
  const QRect box = CheckBoxRect(row_rect, text.isEmpty());
  const RECT r = ToRect(box);
  FillRectColor(painter, r, kBoxFace);
  painter->setPen(QPen(ToQColor(kBoxFrame), 0));
  painter->setBrush(Qt::NoBrush);
  // With a thin pen drawRect reaches one pixel past the given width and height, hence the -1.
  painter->drawRect(box.adjusted(0, 0, -1, -1));
  if (checked) {
    painter->setPen(QPen(ToQColor(kCheckMark), 0));
    // A tick of seven 3-pixel strokes: four down to the left, three up.
    for (int i = 0; i < 4; ++i)
      painter->drawLine(r.left + 9 - i, r.top + 3 + i, r.left + 9 - i, r.top + 5 + i);
    for (int i = 0; i < 3; ++i)
      painter->drawLine(r.left + 5 - i, r.top + 5 - i, r.left + 5 - i, r.top + 7 - i);
  }
  if (text.isEmpty()) return;
  painter->setPen(ToQColor(text_color));
  const QRect text_rect(r.right + 8, row_rect.y(), row_rect.right() + 1 - (r.right + 8),
                        row_rect.height());
  painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CXListCtrl::DrawGridLines(QPainter* painter, const QRect& cell) const {
  const RECT r = ToRect(cell);
  DrawLine(painter, QPoint(r.right - 1, r.top), QPoint(r.right - 1, r.bottom), kGridLine);
  DrawLine(painter, QPoint(r.left, r.bottom - 1), QPoint(r.right, r.bottom - 1), kGridLine);
}

void CXListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  const int row = index.row();
  const QTreeWidgetItem* item = topLevelItem(row);
  if (!item) return;
  const bool selected = item->isSelected();
  const COLORREF text_color = GetRowTextColor(row);
  const QFont& font = CGlobalFont::Instance().GetNormalFont();
  const int font_height = QFontMetrics(font).height();
  painter->save();
  painter->setFont(font);
  for (int c = 0; c < columnCount(); ++c) {
    if (isColumnHidden(c) || columnWidth(c) <= 0) continue;
    QRect cell = visualRect(model()->index(row, c));
    if (c == 0) cell.setLeft(cell.left() - 2);
    painter->fillRect(cell, ToQColor(selected ? kSelectedRow : StripeColor(row)));
    if (HasGridLines()) DrawGridLines(painter, cell);
    // Moves the text down by a quarter of the spare height: (18 - 14) / 4 = 1 for a 14-pixel font.
    const QRect text_cell = cell.translated(1, (cell.height() - font_height) / 4);
    const QString text = item->text(c);
    if (c == 0 && HasCheckBoxes()) {
      // Box and text are laid out over the whole row, not the cell; columns painted later cover
      // what runs into them.
      painter->save();
      painter->setClipRect(option.rect);
      DrawCheckBox(painter, option.rect, text, GetCheck(row), text_color);
      painter->restore();
      continue;
    }
    painter->setPen(ToQColor(text_color));
    painter->drawText(text_cell.adjusted(3, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
  painter->restore();
}

void CXListCtrl::paintEvent(QPaintEvent* e) {
  {
    // The enclosing block ends this painter before the base class paints, as a widget takes only
    // one active painter at a time.
    QPainter painter(viewport());
    const int w = viewport()->width();
    const int h = viewport()->height();
    painter.fillRect(0, 0, w, h, ToQColor(kOddRow));
    // Bands continue the stripes below the last row.
    int top = 0;
    const QModelIndex first = indexAt(QPoint(0, 0));
    // A row partly scrolled out has a negative top: at -6 the bands start at -6, 12, 30 and so
    // line up with the rows.
    if (first.isValid()) top = visualRect(first).top();
    for (int i = 0; top < h; ++i, top += kRowHeight) {
      painter.fillRect(0, top, w, kRowHeight, ToQColor(StripeColor(i)));
    }
  }
  CListCtrl::paintEvent(e);
}

void CXListCtrl::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const QModelIndex index = indexAt(pos);
  // Without full-row selection, a press on a later column only clears the selection and never
  // reaches the base class.
  if (!(GetExtendedStyle() & LVS_EX_FULLROWSELECT) && index.isValid() && index.column() != 0) {
    clearSelection();
    return;
  }
  if (HasCheckBoxes() && index.isValid() && e->button() == Qt::LeftButton) {
    const QRect cell = visualRect(model()->index(index.row(), 0));
    // The same row rectangle the view hands to drawRow.
    const QRect row_rect(0, cell.y(), viewport()->width(), cell.height());
    const int row = index.row();
    if (CheckBoxRect(row_rect, GetItemText(row, 0).isEmpty()).contains(pos)) {
      // The press still goes on to the base class, so toggling a box does not replace normal row
      // selection.
      SetCheck(row, !GetCheck(row));
    }
  }
  CListCtrl::mousePressEvent(e);
}
