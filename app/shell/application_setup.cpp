#include "app/shell/application_setup.h"

#include <QString>
#include <clocale>

#include "app/shell/language.h"
#include "app/ui/ui_text.h"

QString LanguageText(int id) {
  return QString::fromStdString(CLanguage::GetInstance()->GetText(id));
}

void SetUpApplication() {
  std::setlocale(LC_NUMERIC, "C");
  SetUiTextSource(&LanguageText);
}
