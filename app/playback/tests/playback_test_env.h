// What the playback tests share: the English language file and a locale
// whose decimal separator is a comma.
#pragma once

#include <string>

// Switches the C library and Qt to Turkish (decimal comma, dotted and dotless
// i) for its lifetime; ok() is false when the locale cannot be made.
class ScopedTurkishLocale {
 public:
  ScopedTurkishLocale();
  ~ScopedTurkishLocale();
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};
