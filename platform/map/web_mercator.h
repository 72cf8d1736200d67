// Web Mercator as the XYZ tile servers use it: the world at zoom z is a
// square of 256 x 2^z pixels, x growing east from 180 W, y growing south
// from 85.05 N.
#pragma once

#include <QPointF>

constexpr int kTileSize = 256;
constexpr int kMinZoom = 2;
constexpr int kMaxZoom = 19;
constexpr double kMaxLatitude = 85.05112878;

double WorldSize(int zoom);
// Pixel of a longitude and latitude in the world at zoom (latitude clamped).
QPointF LonLatToWorld(double longitude, double latitude, int zoom);
// The longitude (x) and latitude (y) of a world pixel.
QPointF WorldToLonLat(QPointF world, int zoom);
// Ground metres per pixel at a latitude.
double MetresPerPixel(double latitude, int zoom);

// A round distance (1, 2 or 5 times a power of ten metres) that fills at
// most maxPixels at that scale.
double ScaleBarMetres(double metresPerPixel, double maxPixels);
// A round degree step (1, 2 or 5 times a power of ten) whose grid lines lie
// at least minPixels apart when one degree spans pixelsPerDegree.
double GridStepDegrees(double pixelsPerDegree, double minPixels);
