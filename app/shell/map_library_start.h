// The program's calls into the map library at start-up and shut-down, in
// one place: initialisation with the skin, the map's language, and release.
#pragma once

#include <string>

// Initialises the map library and loads its skin.
void InitMapLibrary();
// The map library's language for [LANGUAGE] LANG: "chinese", "english",
// "chinese traditional" or "turkey"; empty (no call) for any other value.
std::string MapLanguageName(int language);
void SetMapLanguage(int language);
void UnInitMapLibrary();
