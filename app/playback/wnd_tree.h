// The selection tree left of the charts: one group whose items choose the
// chart the panel shows.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "platform/core/win_types.h"

class CDlgCurve;

struct TreeItem {
  QString text;
  RECT rect{0, 0, 0, 0};  // where last painted; all zero while hidden
  int id = 0;
  int expanded = 0;  // headers: 1 shows the group's items
};

class CWndTree : public QWidget {
 public:
  static constexpr int kSpeedItem = 2002;
  static constexpr int kAccelerationItem = 2003;
  static constexpr int kInputSampleItem = 2004;
  static constexpr int kInputItem = 2005;
  static constexpr int kEventItem = 2001;

  explicit CWndTree(QWidget* parent = nullptr);

  void SetOwnerPanel(CDlgCurve* panel) { owner_ = panel; }
  void SelectItem(int group, int item);
  void Clear();
  QPoint GetSelection() const { return QPoint(selected_group_, selected_item_); }
  const std::vector<std::vector<TreeItem>>& Groups() const { return groups_; }
  // Rows are 20 pixels high, less in a tree of 160 pixels or lower.
  int RowHeight() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void BuildItems();
  // (group, item) under the point, or (-1, -1).
  QPoint HitTest(QPoint point) const;
  void Click(QPoint point);
  void DrawItem(QPainter* painter, const TreeItem& item, bool header, bool selected);
  bool IsValid(int group, int item) const;

  std::vector<std::vector<TreeItem>> groups_;
  int selected_group_ = -1, selected_item_ = -1;
  int hover_group_ = -1, hover_item_ = -1;
  CDlgCurve* owner_ = nullptr;
};
