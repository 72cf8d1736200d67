/*
 * Makes labels and buttons from language text ids and formats clock times for the export boxes.
 */
#include "app/export/box_controls.h"

#include <QLabel>
#include <cstdio>

#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/global_font.h"
#include "app/ui/ui_text.h"

QLabel* MakeBoxLabel(QWidget* parent, int textId) {
  auto* label = MakePlainLabel(parent, UiText(textId));
  label->setFont(CGlobalFont::Instance().GetNormalFont());
  return label;
}

CCxTextButton* MakeBoxButton(QWidget* parent, int textId) {
  auto* button = new CCxTextButton(parent);
  button->SetImages({}, {});
  button->SetText(UiText(textId));
  return button;
}

std::string TimeOfDayText(const SYSTEMTIME& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
  return text;
}

// The end carries no date, so a span across midnight ends in a smaller time, such as 23:50:00 -
// 00:10:00.
std::string SpanText(const SYSTEMTIME& start, const SYSTEMTIME& end) {
  // Usual text takes 30 characters; nine five-digit fields would take 55.
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d - %02d:%02d:%02d", start.wYear,
                start.wMonth, start.wDay, start.wHour, start.wMinute, start.wSecond, end.wHour,
                end.wMinute, end.wSecond);
  return text;
}
