/*
 * Routes the UI's text lookups to the language singleton, then points that singleton at the
 * English file under the binary directory.
 */
#include "tests/support/english_texts.h"

#include <QString>
#include <string>

#include "app/core/language.h"
#include "app/ui/ui_text.h"

namespace {

QString EnglishText(int id) { return QString::fromStdString(CLanguage::GetInstance()->GetText(id)); }

}  // namespace

void UseEnglishLanguage() {
  SetUiTextSource(&EnglishText);
  CLanguage::GetInstance()->SetFile(std::string(TARNVIEW_BIN_DIR) + "/Language/english");
}
