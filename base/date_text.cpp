/*
 * Writes a SYSTEMTIME as zero-padded text, month 3 as 03, with FormatNow passing the local clock's
 * time through FormatDateTime.
 */
#include "base/date_text.h"

#include "platform/core/clock.h"

void FormatDateTime(CTextString& out, const SYSTEMTIME& time) {
  out.Format("%4d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour,
             time.wMinute, time.wSecond);
}

void FormatDate(CTextString& out, const SYSTEMTIME& time) {
  out.Format("%4d-%02d-%02d", time.wYear, time.wMonth, time.wDay);
}

void FormatNow(CTextString& out) {
  SYSTEMTIME now{};
  platform::GetLocalTime(now);
  FormatDateTime(out, now);
}
