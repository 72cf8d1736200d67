/*
 * Orders two list texts by what they look like. Each is classed as number, date with time, or
 * other text; different kinds are ordered by kind, equal kinds by a comparison that suits them.
 */
#include "app/ui/list_compare.h"

namespace {

// The values are the sort order between kinds, so renumbering them changes how mixed columns sort.
enum TextKind { kNumber = 0, kDateTime = 1, kText = 2 };

TextKind KindOf(const QString& text) {
  if (IsNumericText(text)) return kNumber;
  if (IsDateTimeText(text)) return kDateTime;
  return kText;
}

int Sign(double v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int CompareNumbers(const QString& a, const QString& b) {
  // toDouble is locale-free; the empty text and a lone '.' read 0.
  return Sign(a.toDouble() - b.toDouble());
}

// Compares the two-digit fields at positions 0, 3, 6, 9, 12 and 15, leftmost first. "24-01-05
// 10:00:00" and "24-01-05 09:59:59" first differ at position 9, where 10 against 9 gives 1.
int CompareDateTimes(const QString& a, const QString& b) {
  for (int pos = 0; pos <= 15; pos += 3) {
    const int fa = a.mid(pos, 2).toInt();
    const int fb = b.mid(pos, 2).toInt();
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  return 0;
}

int CompareInKind(TextKind kind, const QString& a, const QString& b) {
  switch (kind) {
    case kNumber:
      return CompareNumbers(a, b);
    case kDateTime:
      return CompareDateTimes(a, b);
    case kText:
      return Sign(QString::localeAwareCompare(a, b));
  }
  return 0;
}

}  // namespace

// The empty text passes and so sorts among the numbers; a sign does not, so "-5" sorts as text.
bool IsNumericText(const QString& text) {
  int dots = 0;
  for (const QChar c : text) {
    if (c == u'.') {
      if (++dots > 1) return false;
    } else if (c < u'0' || c > u'9') {
      return false;
    }
  }
  return true;
}

bool IsDateTimeText(const QString& text) {
  // N accepts any digit and ranges are not checked: "99-99-99 99:99:99" passes too.
  static constexpr char kForm[] = "NN-NN-NN NN:NN:NN";
  if (text.size() != 17) return false;
  for (int i = 0; i < 17; ++i) {
    const QChar c = text[i];
    if (kForm[i] == 'N' ? (c < u'0' || c > u'9') : c != QChar(kForm[i])) return false;
  }
  return true;
}

int CompareListTexts(const QString& a, const QString& b, bool ascending) {
  const TextKind ka = KindOf(a);
  const TextKind kb = KindOf(b);
  const int result = ka != kb ? (ka < kb ? -1 : 1) : CompareInKind(ka, a, b);
  // Descending order reverses the kinds as well, putting text before dates and numbers.
  return ascending ? result : -result;
}
