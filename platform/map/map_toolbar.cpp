/*
 * Builds a row of checkable buttons by folding map types with equal name and URL template into the
 * first such type in kMapTypes, and hands a click on another group to the chosen callback.
 */
#include "platform/map/map_toolbar.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

bool SameServer(const MapTileSource& a, const MapTileSource& b) {
  return a.name == b.name && a.urlTemplate == b.urlTemplate;
}

// The first map type that shows the same as type.
int GroupOf(const std::array<MapTileSource, 4>& sources, int type) {
  for (const int other : kMapTypes)
    if (SameServer(sources[other], sources[type])) return other;
  return type;
}

}  // namespace

CMapToolbar::CMapToolbar(QWidget* parent, const std::array<MapTileSource, 4>& sources,
                         int currentType, const QString& unnamed, std::function<void(int)> chosen)
    : QWidget(parent) {
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  const int currentGroup = GroupOf(sources, currentType);
  for (const int type : kMapTypes) {
    // If types 0 and 3 name the same server and 0 comes first, GroupOf gives 0 for both, so 3 gets
    // no button.
    if (GroupOf(sources, type) != type) continue;
    auto* button = new QToolButton(this);
    const QString name = sources[type].name;
    button->setText(name.isEmpty() ? unnamed : name);
    button->setCheckable(true);
    button->setChecked(type == currentGroup);
    button->setProperty("mapType", type);
    connect(button, &QToolButton::clicked, this, [button, type, currentGroup, chosen] {
      // A click has already toggled the button, so this restores the mark; the row keeps showing
      // the type it was built for.
      button->setChecked(type == currentGroup);
      if (type != currentGroup && chosen) chosen(type);
    });
    row->addWidget(button);
  }
  adjustSize();
}
