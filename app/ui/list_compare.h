// The ordering of list cells when a column is sorted: numbers by value,
// date-time texts "yy-mm-dd hh:mm:ss" field by field, other texts by the
// locale's collation. Texts of different kinds order numbers first, then
// date-times, then other texts, so the order is total.
#pragma once

#include <QString>

// Only decimal digits with at most one '.'; the empty text counts as numeric.
bool IsNumericText(const QString& text);
// Exactly NN-NN-NN NN:NN:NN with decimal digits.
bool IsDateTimeText(const QString& text);
// -1, 0 or 1 for a before, with or after b in ascending order; descending
// reverses it.
int CompareListTexts(const QString& a, const QString& b, bool ascending);
