// The pictures of the charts: the time slider, the cursor marker, the event
// point and the selection tree.
#pragma once

#include <QDir>

bool DrawChartPictures(const QDir& theme);
