// The pictures of the main window's chrome, the message box, the login box
// and the loading box.
#pragma once

#include <QColor>
#include <QDir>
#include <QRectF>

class QPainter;

bool DrawShellPictures(const QDir& theme);

// Fills r (its corners rounded by radius) with a vertical gradient.
void FillGradient(QPainter& p, const QRectF& r, QColor top, QColor bottom, qreal radius = 0);
