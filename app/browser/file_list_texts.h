// The texts of one row of the file list, made from a file group.
#pragma once

#include <QString>

#include "app/core/file_group.h"

// "hh:mm:ss" of the group's start plus its whole seconds, by the calendar.
QString FileGroupEndText(const FileGroupRecord& group);
// "mm:ss"; the minutes go on past 59 (75 minutes 3 seconds: "75:03").
QString FileGroupDurationText(uint32_t durationMs);
// Alarm or normal recording, channel count and, once played, the mark.
QString FileGroupDescription(const FileGroupRecord& group);
// The status that picks the row's colour: "normal", the name of type 1001
// for an alarm group with input names, else empty (the default colour).
QString FileGroupStatus(const FileGroupRecord& group);
