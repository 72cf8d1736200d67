#include "app/ui/cx_text_button.h"

#include <QPainter>

#include "app/ui/global_font.h"

CCxTextButton::CCxTextButton(QWidget* parent) : CCxButton(parent) {
  normal_text_color_ = 0;
  hover_text_color_ = 0;
}

void CCxTextButton::DrawItem(QPainter& painter) {
  // The caption is copied once; later changes of it are not seen.
  if (own_text_.isEmpty()) own_text_ = text();
  const DrawState state = GetDrawState();
  DrawFace(painter, state);
  if (own_text_.isEmpty()) return;
  DrawLabel(painter, own_text_, CGlobalFont::Instance().GetNormalFont(), text_x, -1,
            TextColorFor(state));
}
