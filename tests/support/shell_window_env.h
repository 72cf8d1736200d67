// Shared set-up of the main window's tests: the program's application set-up
// and the shipped English texts.
#pragma once

void UseEnglishTexts();
