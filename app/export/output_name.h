// Names of conversion outputs: one file per recording group in the output
// folder, named after the group's first recording.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/win_types.h"

// The recording's file name without folder and extension ('/' and '\\' both
// end a folder, as on recorder media), with control characters dropped; a
// name left empty or of dots only becomes "video".
std::string OutputStem(std::string_view recordingPath);

// The stem with the first "hhmmss" of groupStart replaced by that of
// rangeStart (a conversion that starts later in the group).
std::string ShiftStemTime(std::string stem, const SYSTEMTIME& groupStart,
                          const SYSTEMTIME& rangeStart);

// Creates folder/stem + extension exclusively (never following a link),
// or folder/stem_1 + extension, _2, ... when the name is taken, and returns
// its path; the empty file holds the name until the conversion replaces it.
// Empty when no file can be created (error set).
std::string CreateOutputFile(const std::string& folder, const std::string& stem,
                             std::string_view extension, std::string* error = nullptr);
