// The striped, owner-drawn report list of the file and log pages: rows 18
// pixels high, optional check boxes, a text colour per row chosen by the text
// of a status column, and sorting by a click on a heading. Sorting moves whole
// rows, so each row keeps its own data word.
#pragma once

#include <QHash>

#include "app/ui/list_ctrl.h"
#include "platform/core/win_types.h"

class CSortHeaderCtrl;

class CXListCtrl : public CListCtrl {
 public:
  static constexpr int kRowHeight = 18;

  explicit CXListCtrl(QWidget* parent = nullptr);

  int InsertColumn(int column, const QString& heading, int format, int width) override;
  void SetStatusColumns(int relation_column, int status_column);
  void SetStatusColor(const QString& status, COLORREF color);
  // The text colour of the row, black for an unknown status.
  COLORREF GetRowTextColor(int item) const;
  // Hides the horizontal scroll bar for good.
  void SetHScrollHidden(bool hidden);

  // Sorts by the column as a click on its heading does: ascending on a new
  // column, the other way round on the same one.
  void OnColumnClick(int column);
  // What a sort compares in that cell instead of its text (a number for a
  // text that does not sort as it reads, such as minutes:seconds).
  void SetItemSortText(int item, int subitem, const QString& text);
  int GetSortColumn() const { return sort_column_; }
  bool IsSortAscending() const { return ascending_; }
  CSortHeaderCtrl* GetHeaderCtrl() const { return header_; }

  // The check box of a row drawn at row_rect (a whole row in viewport
  // coordinates) with the given first-column text.
  static QRect CheckBoxRect(const QRect& row_rect, bool text_empty);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  // Lines along the cell's right and bottom edge.
  void DrawGridLines(QPainter* painter, const QRect& cell) const;
  void DrawCheckBox(QPainter* painter, const QRect& row_rect, const QString& text, bool checked,
                    COLORREF text_color) const;

  CSortHeaderCtrl* header_;
  QHash<QString, COLORREF> status_colors_;
  int relation_column_ = -1;
  int status_column_ = -1;
  int sort_column_ = 0;
  bool ascending_ = false;
};
