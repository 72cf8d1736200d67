// The two fonts the UI library draws its texts with: the desktop's UI font at
// a 12-pixel character height, normal and bold. Needs the application object.
#pragma once

#include <QFont>

class CGlobalFont {
 public:
  static const CGlobalFont& Instance();

  const QFont& GetNormalFont() const { return normal_; }
  const QFont& GetBoldFont() const { return bold_; }

 private:
  CGlobalFont();

  QFont normal_;
  QFont bold_;
};
