/*
 * Converts between longitude and latitude and the pixels of a Web Mercator world, and picks round
 * lengths for scale bar and grid. The conversions and the ground scale take their size from
 * WorldSize, so a pixel position means something only together with its zoom.
 */
#include "platform/map/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEarthRadius = 6378137.0;

// The smallest of 1, 2, 5 x 10^n not below value.
double RoundUp125(double value) {
  // value must be above 0 for the logarithm. 30 gives the power 10 and the result 50; the
  // tolerance keeps a value that rounding pushed just above a step on that step.
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : {1.0, 2.0, 5.0, 10.0})
    if (step * power >= value * (1 - 1e-9)) return step * power;
  return 10.0 * power;
}

// The largest of 1, 2, 5 x 10^n not above value.
double RoundDown125(double value) {
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : {5.0, 2.0, 1.0})
    if (step * power <= value * (1 + 1e-9)) return step * power;
  return power;
}

}  // namespace

double WorldSize(int zoom) { return kTileSize * std::ldexp(1.0, zoom); }

QPointF LonLatToWorld(double longitude, double latitude, int zoom) {
  const double size = WorldSize(zoom);
  // At a pole the tangent would run to infinity; the clamp keeps y inside the world. Latitude 0
  // gives log(1) = 0 and so the middle row.
  const double phi = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kPi / 180.0;
  const double x = (longitude + 180.0) / 360.0 * size;
  const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kPi) / 2.0 * size;
  return {x, y};
}

QPointF WorldToLonLat(QPointF world, int zoom) {
  const double size = WorldSize(zoom);
  const double longitude = world.x() / size * 360.0 - 180.0;
  const double n = kPi * (1.0 - 2.0 * world.y() / size);
  const double latitude = std::atan(std::sinh(n)) * 180.0 / kPi;
  return {longitude, latitude};
}

double MetresPerPixel(double latitude, int zoom) {
  return 2 * kPi * kEarthRadius * std::cos(latitude * kPi / 180.0) / WorldSize(zoom);
}

double ScaleBarMetres(double metresPerPixel, double maxPixels) {
  return RoundDown125(metresPerPixel * maxPixels);
}

double GridStepDegrees(double pixelsPerDegree, double minPixels) {
  // The cap wins over minPixels: 100 pixels at 2 pixels per degree ask for 50 degrees and get 10.
  return std::min(RoundUp125(minPixels / pixelsPerDegree), 10.0);
}
