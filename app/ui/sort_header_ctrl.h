// Header of the owner-drawn list: gradient headings, the sorted one darker
// with an arrow pointing up (ascending) or down (descending).
#pragma once

#include <QHeaderView>
#include <QStringList>

#include "platform/core/win_types.h"

class CSortHeaderCtrl : public QHeaderView {
 public:
  explicit CSortHeaderCtrl(QWidget* parent = nullptr);

  void AddTitle(const QString& title) { titles_.append(title); }
  void SetSortArrow(int column, bool ascending);
  int GetSortColumn() const { return sort_column_; }
  bool IsSortAscending() const { return ascending_; }
  void SetTextColor(COLORREF color) { text_color_ = color; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QStringList titles_;
  COLORREF text_color_ = 0;
  int sort_column_ = -1;
  bool ascending_ = true;
};
