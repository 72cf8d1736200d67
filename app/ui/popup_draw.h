// Drawing and layout helpers shared by the popups and the pages. Rectangles
// are RECTs (exclusive right and bottom); colours are COLORREFs.
#pragma once

#include <QPoint>
#include <QRegion>
#include <initializer_list>
#include <vector>

#include "platform/core/win_types.h"

class QColor;
class QPainter;
class QRect;
class QWidget;

void FillRectColor(QPainter* painter, const RECT& rect, COLORREF color);
// Fills the widget's client rectangle; nothing for a null widget.
void FillClientRect(QPainter* painter, const QWidget* window, COLORREF color);
// One-pixel line; like LineTo the end point itself is not drawn.
void DrawLine(QPainter* painter, QPoint from, QPoint to, COLORREF color);
// Vertical gradient from top to bottom colour; nothing for a null painter or
// an empty rectangle.
void GradientFillVertical(QPainter* painter, const RECT& rect, COLORREF top, COLORREF bottom);

// Moves the widget to (x, y) in its parent's coordinates, keeping its size.
void MoveWindowTo(int x, int y, QWidget* window);
// Centres the widgets as one row along the parent's bottom edge, 12 pixels up.
void LayoutButtonRow(QWidget* parent, std::initializer_list<QWidget*> windows);
void LayoutWindowRow(const std::vector<QWidget*>& windows, QWidget* parent, int bottom_margin);

// The region of CreateRoundRectRgn: (l, t) to (r, b) exclusive, with corner
// ellipses of corner_w x corner_h.
QRegion RoundRectRegion(int l, int t, int r, int b, int corner_w, int corner_h);
// Fills what RoundRectRegion leaves out of rect's corners: an opaque widget
// rounded this way costs no clip region where it is drawn.
void FillRoundCorners(QPainter* painter, const QRect& rect, int corner_w, int corner_h,
                      const QColor& color);
// Clips the widget to its client rectangle with 6x6 rounded corners.
void SetRoundRegion(QWidget* window);
