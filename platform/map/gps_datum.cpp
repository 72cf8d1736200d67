/*
 * Shifts longitude and latitude, in degrees, along the chain from WGS-84 through GCJ-02 to BD-09.
 * ConvertDatum picks the steps, and each step uses closed formulas without tables or stored state,
 * so the functions can be called from several threads at once. The points are passed by value,
 * which lets callers use the same variables for input and output.
 */
#include "platform/map/gps_datum.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Krasovsky 1940 ellipsoid, on which GCJ-02 is defined.
constexpr double kAxis = 6378245.0;
constexpr double kEccentricity2 = 0.00669342162296594323;

// A plain rectangle, so places in neighbouring countries that fall inside it are shifted too.
bool OutsideChina(double longitude, double latitude) {
  return longitude < 72.004 || longitude > 137.8347 || latitude < 0.8293 || latitude > 55.8271;
}

// Takes degrees relative to longitude 105 and latitude 35 and returns metres. The fabs keeps the
// square root defined west of 105.
double ShiftLatitude(double x, double y) {
  double shift =
      -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
  shift += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  shift += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
  shift += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
  return shift;
}

double ShiftLongitude(double x, double y) {
  double shift = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
  shift += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  shift += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
  shift += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
  return shift;
}

// Folds only the letters A to Z, so the result does not depend on the locale.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<MapDatum> ParseMapDatum(std::string_view name) {
  if (SameLetters(name, "WGS-84")) return MapDatum::kWgs84;
  if (SameLetters(name, "GCJ-02")) return MapDatum::kGcj02;
  if (SameLetters(name, "BD-09")) return MapDatum::kBd09;
  return std::nullopt;
}

void Wgs84ToGcj02(double longitude, double latitude, double& outLongitude, double& outLatitude) {
  outLongitude = longitude;
  outLatitude = latitude;
  if (OutsideChina(longitude, latitude)) return;
  const double radLatitude = latitude / 180.0 * kPi;
  const double sine = std::sin(radLatitude);
  const double magic = 1 - kEccentricity2 * sine * sine;
  const double sqrtMagic = std::sqrt(magic);
  // Turns metres into degrees with the ellipsoid's radius along the meridian. At latitude 35 a
  // degree is about 110.9 km, so 100 m become about 0.0009 degrees.
  const double dLatitude = ShiftLatitude(longitude - 105.0, latitude - 35.0) * 180.0 /
                           ((kAxis * (1 - kEccentricity2)) / (magic * sqrtMagic) * kPi);
  // Circles of latitude shrink with the cosine: at latitude 35 a degree of longitude is only about
  // 91.3 km.
  const double dLongitude = ShiftLongitude(longitude - 105.0, latitude - 35.0) * 180.0 /
                            (kAxis / sqrtMagic * std::cos(radLatitude) * kPi);
  outLongitude = longitude + dLongitude;
  outLatitude = latitude + dLatitude;
}

void Gcj02ToBd09(double longitude, double latitude, double& outLongitude, double& outLatitude) {
  constexpr double kXPi = kPi * 3000.0 / 180.0;
  // Works in polar form: radius and angle each get a small periodic change before the fixed
  // offsets are added.
  const double z =
      std::sqrt(longitude * longitude + latitude * latitude) + 0.00002 * std::sin(latitude * kXPi);
  const double theta = std::atan2(latitude, longitude) + 0.000003 * std::cos(longitude * kXPi);
  outLongitude = z * std::cos(theta) + 0.0065;
  outLatitude = z * std::sin(theta) + 0.006;
}

bool ConvertDatum(MapDatum from, MapDatum to, double longitude, double latitude,
                  double& outLongitude, double& outLatitude) {
  outLongitude = longitude;
  outLatitude = latitude;
  // Relies on MapDatum listing its values in chain order.
  if (to < from) return false;
  // From WGS-84 to BD-09 both steps run, the second on the first one's result.
  if (from == MapDatum::kWgs84 && to != MapDatum::kWgs84)
    Wgs84ToGcj02(outLongitude, outLatitude, outLongitude, outLatitude);
  if (to == MapDatum::kBd09 && from != MapDatum::kBd09)
    Gcj02ToBd09(outLongitude, outLatitude, outLongitude, outLatitude);
  return true;
}
