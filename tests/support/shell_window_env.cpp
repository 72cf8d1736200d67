/*
 * Runs the program's set-up first, so the English texts are chosen last.
 */
#include "tests/support/shell_window_env.h"

#include "app/shell/application_setup.h"
#include "tests/support/english_texts.h"

void UseEnglishTexts() {
  SetUpApplication();
  UseEnglishLanguage();
}
