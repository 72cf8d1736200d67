// Small drawing helpers of the main program's windows. Each leaves the
// painter's pen, brush and font as it found them.
#pragma once

#include <QFont>
#include <QString>

#include "platform/core/win_types.h"

class QPainter;

// The desktop's UI font at a character height of height pixels.
QFont CreateUiFont(int height, int weight);
void FillSolidRect(COLORREF color, QPainter* painter, const RECT& rect);
// One-pixel outline of (l, t) to (r, b) exclusive.
void FrameRectColor(COLORREF color, QPainter* painter, int l, int t, int r, int b);
void FillRoundRect(COLORREF color, QPainter* painter, int l, int t, int r, int b, int corner_w,
                   int corner_h);
void FrameRoundRect(COLORREF color, QPainter* painter, int l, int t, int r, int b, int corner_w,
                    int corner_h);
// Arc of radius 5 round (x, y) in grey, angles in degrees counter-clockwise.
void DrawSmallArc(QPainter* painter, int x, int y, float start_angle, float sweep_angle);
// Draws the picture file stretched into rect, smoothly; nothing when it does
// not load.
void DrawBmpFile(const QString& path, const RECT& rect, QPainter* painter);
// Pixel width of text in the painter's font; 0 for an empty text.
int GetTextExtentOf(const QString& text, int* height, QPainter* painter);
// The same in a 12-pixel UI font.
int GetSmallTextExtent(QPainter* painter, const QString& text, int* height);
// The x of value on an axis from minimum to maximum across rect; 0 when the
// range or the rectangle is empty.
int ValueToAxisX(double value, double minimum, double maximum, const RECT& rect);
