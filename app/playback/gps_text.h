// The texts of GPS and status samples that the map, the video page, the
// report and the lists show, and the names of recordings and events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/framework/info_block.h"

// printf's "%.<decimals>f" with '.' whatever the locale.
std::string FixedText(double value, int decimals);

// Both coordinates with seven decimals ('.' whatever the locale), moved into
// the coordinates of the map's tiles by map type ([MAP] TYPE 3 always, type 0
// when [MAP] FIXGPS is on). False, texts untouched, for a sample without fix.
bool FormatCoordinates(std::string& longitude, const GpsRecord& gps, std::string& latitude);

// "12.3 km/h" from tenths, " mp/h" with mph.
std::string FormatSpeed(int tenths, bool mph);

// 0 north, counting clockwise in steps of 45 degrees.
int HeadingToSector(int degrees);

// The acceleration chart's level 0..255 of a sensor value: 25.4 levels per
// scale step away from 127. A scale of 0 or below carries no measure and
// gives the middle level 127.
double SensorLevel(int16_t raw, int16_t scale);

// True for the name of an alarm recording: a base name of 26 characters with
// '-' at index 9 and anything but 'N' at index 18.
bool IsAlarmRecordingName(std::string_view path);

// Appends folder + name for every ".avi" and ".264" recording file in folder
// (which ends with '/').
void ListRecordingFiles(const std::string& folder, std::vector<std::string>& list);

// The text of a device event type; inputName names alarm inputs 1 to 8
// ("<name> Alarm"); every type reads differently.
std::string FormatEventTypeText(int type, std::string_view inputName = {});
