// Shared set-up of the window tests: the program's application set-up and
// the shipped English texts.
#pragma once

void UseEnglishTexts();
