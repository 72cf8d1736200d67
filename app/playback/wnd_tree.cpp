/*
 * Shows a foldable list of groups and turns clicks into chart choices on the owning panel.
 * Painting also does the layout: it writes each row's rectangle into its TreeItem, and HitTest
 * reads those rectangles later, so the mouse meets what was last painted. A click goes through
 * Click to SelectItem, which records the selection and, if it changed, asks the panel for the
 * chart that fits the item's id. The first item of a group is its header, whose expanded flag
 * decides whether the others show. Until SetOwnerPanel is called, selecting only moves the
 * highlight.
 */
#include "app/playback/wnd_tree.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/core/language.h"
#include "app/playback/dlg_curve.h"
#include "app/playback/wnd_curve_base.h"
#include "app/playback/wnd_curve_template.h"
#include "app/ui/draw_utils.h"
#include "app/ui/popup_draw.h"
#include "app/ui/qt_convert.h"

namespace {

QString Text(int id) { return QString::fromStdString(CLanguage::GetInstance()->GetText(id)); }

// The right and bottom edges are outside, so a point on the border of two rows hits only the lower
// one. An empty rectangle, as hidden rows have, is never hit.
bool Contains(const RECT& r, QPoint p) {
  return r.right > r.left && r.bottom > r.top && p.x() >= r.left && p.x() < r.right &&
         p.y() >= r.top && p.y() < r.bottom;
}

void DrawSkin(QPainter* painter, const char* name, const RECT& rect) {
  DrawBmpFile(ChartSkinFile(name), rect, painter);
}

}  // namespace

CWndTree::CWndTree(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends move events only while a button is held.
  setMouseTracking(true);
  BuildItems();
}

void CWndTree::BuildItems() {
  // The header's id 1000 matches no case in SelectItem, so choosing it leaves the chart alone.
  groups_ = {{TreeItem{Text(10319), {}, 1000, 1}, TreeItem{Text(10318), {}, kSpeedItem, 0},
              TreeItem{Text(10316), {}, kAccelerationItem, 0},
              TreeItem{Text(10317), {}, kInputSampleItem, 0}, TreeItem{"IO", {}, kInputItem, 0},
              TreeItem{Text(10322), {}, kEventItem, 0}}};
  selected_group_ = 0;
  selected_item_ = 0;
}

void CWndTree::Clear() {
  groups_.clear();
  selected_group_ = selected_item_ = -1;
  hover_group_ = hover_item_ = -1;
  update();
}

bool CWndTree::IsValid(int group, int item) const {
  // The group is checked first because it indexes the vector whose size bounds the item.
  return group >= 0 && group < static_cast<int>(groups_.size()) && item >= 0 &&
         item < static_cast<int>(groups_[group].size());
}

void CWndTree::SelectItem(int group, int item) {
  // Must be worked out before the members are overwritten; selecting the same item again only
  // repaints.
  const bool changed = group != selected_group_ || item != selected_item_;
  selected_group_ = group;
  selected_item_ = item;
  update();
  if (!changed || !owner_ || !IsValid(group, item)) return;
  const int id = groups_[group][item].id;
  switch (id) {
    case kSpeedItem:
      return owner_->ShowChart(CDlgCurve::kSpeedChart);
    case kAccelerationItem:
      return owner_->ShowChart(CDlgCurve::kSensorChart);
    case kInputItem:
      return owner_->ShowChart(CDlgCurve::kInputChart);
    case kEventItem:
    case kInputSampleItem:
      // Two ids share this chart, so it is shown first and then told which series to use.
      owner_->ShowChart(CDlgCurve::kTemplateChart);
      return owner_->TemplateChart()->SelectSeries(id);
    default:
      return;  // a header
  }
}

QPoint CWndTree::HitTest(QPoint point) const {
  for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
    for (int i = 0; i < static_cast<int>(groups_[g].size()); ++i) {
      if (Contains(groups_[g][i].rect, point)) return QPoint(g, i);
    }
  }
  return QPoint(-1, -1);
}

void CWndTree::Click(QPoint point) {
  const QPoint hit = HitTest(point);
  if (hit.x() < 0) return;
  // Saved because SelectItem overwrites both members.
  const int previous_group = selected_group_, previous_item = selected_item_;
  groups_[hit.x()][hit.y()].expanded = 1;
  SelectItem(hit.x(), hit.y());
  const bool changed = hit.x() != previous_group || hit.y() != previous_item;
  // Moving within a group keeps it open; only a choice in another group folds the one left behind.
  if (changed && IsValid(previous_group, previous_item) && previous_group != hit.x()) {
    groups_[previous_group][0].expanded = 0;
  }
}

void CWndTree::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Click(e->position().toPoint());
}

// Qt sends the second press of a quick pair as a double click, so without this handler that press
// would be lost.
void CWndTree::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) Click(e->position().toPoint());
}

void CWndTree::mouseMoveEvent(QMouseEvent* e) {
  const QPoint hit = HitTest(e->position().toPoint());
  if (hit.x() == hover_group_ && hit.y() == hover_item_) return;
  hover_group_ = hit.x();
  hover_item_ = hit.y();
  update();
}

// Eight rows fit a low tree: 120 pixels give rows of 15. Both branches meet at 20 for a height of
// 160.
int CWndTree::RowHeight() const { return height() > 160 ? 20 : static_cast<int>(height() * 0.125); }

void CWndTree::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  FillRectColor(&painter, RECT{0, 0, w, 20}, 0xFFFFFF);
  GradientFillVertical(&painter, RECT{0, 20, w, h}, 0xFFFFFF, MakeColorRef(232, 232, 232));
  const int row = RowHeight();
  int y = 0;
  for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
    std::vector<TreeItem>& group = groups_[g];
    if (group.empty()) continue;
    const bool expanded = group[0].expanded != 0;
    for (int i = 0; i < static_cast<int>(group.size()); ++i) {
      if (i > 0 && !expanded) {
        // Wipes the place from an earlier paint, or a folded row could still be clicked there.
        group[i].rect = RECT{0, 0, 0, 0};
        continue;
      }
      group[i].rect = RECT{0, y, w, y + row};
      y += row;
      DrawItem(&painter, group[i], i == 0, g == selected_group_ && i == selected_item_);
    }
  }
}

void CWndTree::DrawItem(QPainter* painter, const TreeItem& item, bool header, bool selected) {
  const auto [l, t, r, b] = item.rect;
  const int x0 = header ? l : l + 20;
  if (selected) {
    DrawSkin(painter, "tree/item_bk_left.bmp", RECT{l, t, l + 5, b});
    DrawSkin(painter, "tree/item_bk_right.bmp", RECT{r - 6, t, r, b});
    DrawSkin(painter, "tree/item_bk_mid.bmp", RECT{l + 5, t, r - 6, b});
  }
  int text_left = x0;
  if (header) {
    const int row = b - t;
    // Centres the 10-pixel fold mark in a square as wide as the row is high: a row of 20 gives a
    // margin of 5, and the text starts at 22.
    const int d = (row - 10) / 2;
    DrawSkin(painter, item.expanded ? "tree/tree_sel.png" : "tree/tree_normal.png",
             RECT{x0 + d, t + d, x0 + d + 10, t + d + 10});
    text_left = x0 + row + 2;
  }
  painter->save();
  painter->setFont(CreateUiFont(12, header ? 700 : 400));
  painter->setPen(Qt::black);
  painter->drawText(QRect(text_left, t, r - text_left, b - t),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
  painter->restore();
}
