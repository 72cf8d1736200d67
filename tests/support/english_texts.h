// The shipped English texts as the UI library's language texts, for the
// tests of the pages under the main window (the program's own set-up lies
// above them: tests/support/shell_window_env.h).
#pragma once

void UseEnglishLanguage();
