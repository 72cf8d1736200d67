#include "app/shell/map_library_start.h"

// The map library's calls go here when it is linked:
//   InitMapLibrary:   MAP_Initialize(), then MAP_LoadSkin(L"WinXP.Royale.cjstyles")
//   SetMapLanguage:   MAP_InitLangague(<MapLanguageName>) when the name is not empty
//   UnInitMapLibrary: MAP_UnInitialize()

void InitMapLibrary() {}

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

void SetMapLanguage(int) {}

void UnInitMapLibrary() {}
