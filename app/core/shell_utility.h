// Free helpers of the main program: text conversions, time and calendar
// texts, temporary bitmap files and the host text of the login entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/win_types.h"

// --- Text conversions -------------------------------------------------------
// The 8-bit code page of this system is UTF-8; the window layer works in
// UTF-16. Invalid sequences become U+FFFD.

std::string WideToUtf8(std::u16string_view text);
std::u16string Utf8ToWide(std::string_view text);

// Writes text into a buffer of size bytes, NUL-terminated; returns the bytes
// written without the NUL. 0 and nothing written for a null buffer or size
// 0; a text that does not fit is cut at a character boundary.
size_t WideToAnsi(std::u16string_view text, size_t size, char* buffer);

// The first maxChars characters (code points) of a UTF-8 text.
std::string CutUtf8(std::string_view text, size_t maxChars);

// --- Time and calendar ------------------------------------------------------

// "%02d:%02d:%02d" of hours, minutes, seconds (hours may exceed 99).
std::string FormatHms(int seconds);
// Up to 59: "59s"; to 3599: "mm:ss"; from 3600: as FormatHms.
std::string FormatDurationShort(int seconds);
// "yyyy-mm-dd hh:mm:ss".
std::string FormatSystemTime(const SYSTEMTIME& time);

bool IsLeapYear(int year);
// A month outside 1 to 12 gives 30.
int DaysInMonth(int year, int month);

// Seconds since 1970 of the local calendar fields, with the daylight-saving
// rule of the date itself (so a summer time does not come out an hour off).
int64_t SystemTimeToTime(const SYSTEMTIME& time);
// Local calendar fields of the seconds since 1970; milliseconds 0, day of
// week filled.
SYSTEMTIME TimeToSystemTime(int64_t seconds);
SYSTEMTIME SystemTimeAddSeconds(const SYSTEMTIME& time, int seconds);
// Difference of the times of day b - a in seconds; the dates are ignored.
int SecondsBetweenTimesOfDay(const SYSTEMTIME& a, const SYSTEMTIME& b);
// Scans "h:m:s" into hour, minute and second; other fields unchanged. False
// (nothing changed) when the text does not hold three numbers.
bool ParseTimeOfDay(std::string_view text, SYSTEMTIME& time);

// --- Temporary bitmaps ------------------------------------------------------

// A new empty file "<prefix><number>.tmp.bmp" in the process's private
// temporary folder, created exclusively with mode 0600; its path, or empty
// when prefix is not a plain name or the file cannot be made.
std::string MakeTempBmpPath(std::string_view prefix);
// Deletes every file whose name ends with ".bmp" (any letter case) in the
// private temporary folder.
void DeleteTempBitmaps();

// --- Replacing a file -------------------------------------------------------

// Writes the file at path through write(name): the new content goes to a new
// file beside path (the mode a new file of the user gets), which then takes
// path's place, so a failed write leaves the old file as it was. A link in
// path's place is refused, neither followed nor replaced. True when written.
bool ReplaceFileWith(const std::string& path, const std::function<bool(const std::string&)>& write);

// --- Host -------------------------------------------------------------------

// Host name and every IPv4 address of the host as dotted text. 0, or 1 when
// the name or the lookup fails.
int GetHostAddresses(std::string& name, std::vector<std::string>& addresses);
using HostLookup = std::function<int(std::string& name, std::vector<std::string>& addresses)>;
// "computer: Host <name>,IP <first address>" from lookup (as GetHostAddresses
// answers). A successful lookup's text is kept in cache and answers every
// later call; a failed one is tried again on the next call.
std::string HostText(std::string& cache, const HostLookup& lookup);
// HostText of this host, with one cache per process.
std::string GetHostText();
