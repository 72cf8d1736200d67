/*
 * Sets up the application and then points CLanguage at the English file under TARNVIEW_BIN_DIR.
 */
#include "app/shell/tests/shell_window_env.h"

#include <string>

#include "app/shell/application_setup.h"
#include "app/shell/language.h"

void UseEnglishTexts() {
  SetUpApplication();
  CLanguage::GetInstance()->SetFile(std::string(TARNVIEW_BIN_DIR) + "/Language/english");
}
