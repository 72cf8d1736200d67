#include "tests/support/shell_window_env.h"

#include <string>

#include "app/core/language.h"
#include "app/shell/application_setup.h"

void UseEnglishTexts() {
  SetUpApplication();
  CLanguage::GetInstance()->SetFile(std::string(TARNVIEW_BIN_DIR) + "/Language/english");
}
