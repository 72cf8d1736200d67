// The pictures of the main window's chrome, the message box, the login box
// and the loading box.
#pragma once

#include <QColor>
#include <QDir>
#include <QRectF>
#include <QSize>
#include <functional>

class QPainter;

using Paint = std::function<void(QPainter&, const QSize&)>;

// One picture of the theme: its path under the Theme folder, size, the
// colour it starts from and how it is drawn. ".jpg" pictures lose their
// alpha.
struct Picture {
  const char* name;
  QSize size;
  QColor fill;
  Paint paint;
};
bool SavePicture(const QDir& theme, const Picture& picture);

bool DrawShellPictures(const QDir& theme);

// Fills r (its corners rounded by radius) with a vertical gradient.
void FillGradient(QPainter& p, const QRectF& r, QColor top, QColor bottom, qreal radius = 0);
