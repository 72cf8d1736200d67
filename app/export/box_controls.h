// Controls of the export boxes made with their language text and the
// program's font, and the time of day of a group.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/win_types.h"

class CCxTextButton;
class QLabel;
class QWidget;

QLabel* MakeBoxLabel(QWidget* parent, int textId);
// A push button with the theme's default faces.
CCxTextButton* MakeBoxButton(QWidget* parent, int textId);

// "%02d:%02d:%02d" of the time of day.
std::string TimeOfDayText(const SYSTEMTIME& time);
// "%04d-%02d-%02d %02d:%02d:%02d - %02d:%02d:%02d" of start and end.
std::string SpanText(const SYSTEMTIME& start, const SYSTEMTIME& end);
