/*
 * Initialises the map library before loading its skin, and sets its language by name.
 */
#include "app/shell/map_library_start.h"

#include "app/playback/g_map.h"

void InitMapLibrary() {
  MapInitialize();
  LoadMapSkin();
}

std::string MapLanguageName(int language) {
  switch (language) {
    case 1:
      return "chinese";
    case 2:
      return "english";
    case 3:
      return "chinese traditional";
    case 4:
      return "turkey";
    default:
      return {};
  }
}

void SetMapLanguage(int language) {
  const std::string name = MapLanguageName(language);
  // The character pointer selects the library's overload, so this does not call itself.
  if (!name.empty()) SetMapLanguage(name.c_str());
}

void UnInitMapLibrary() { MapUnInitialize(); }
