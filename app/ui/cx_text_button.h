// The plain text button of dialogs (OK, Cancel, ...): shows its caption, or
// the text given with SetText, centred in the normal font.
#pragma once

#include "app/ui/cx_button.h"

class CCxTextButton : public CCxButton {
 public:
  explicit CCxTextButton(QWidget* parent = nullptr);

 protected:
  void DrawItem(QPainter& painter) override;
};
