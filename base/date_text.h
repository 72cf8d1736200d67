// Date and time texts of the base library.
#pragma once

#include "base/text_string.h"
#include "platform/core/win_types.h"

// "yyyy-mm-dd hh:mm:ss".
void FormatDateTime(CTextString& out, const SYSTEMTIME& time);
// "yyyy-mm-dd".
void FormatDate(CTextString& out, const SYSTEMTIME& time);
// FormatDateTime of the local time now.
void FormatNow(CTextString& out);
