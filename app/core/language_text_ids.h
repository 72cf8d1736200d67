// Every language text number that the main program's windows, messages,
// lists and logs use. Each shipped language file holds a text for each.
#pragma once

#include <vector>

// Ascending, each number once.
const std::vector<int>& LanguageTextIds();
