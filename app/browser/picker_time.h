// The time a date picker and a time picker hold together.
#pragma once

#include <QDate>
#include <QTime>

#include "platform/core/win_types.h"

inline SYSTEMTIME PickerTime(const QDate& date, const QTime& time) {
  SYSTEMTIME st{};
  st.wYear = static_cast<uint16_t>(date.year());
  st.wMonth = static_cast<uint16_t>(date.month());
  st.wDay = static_cast<uint16_t>(date.day());
  st.wDayOfWeek = static_cast<uint16_t>(date.dayOfWeek() % 7);
  st.wHour = static_cast<uint16_t>(time.hour());
  st.wMinute = static_cast<uint16_t>(time.minute());
  st.wSecond = static_cast<uint16_t>(time.second());
  return st;
}
