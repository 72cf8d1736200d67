// Language texts by numeric id for the UI library. The program installs its
// language table here at start-up; until then every text is empty.
#pragma once

#include <QString>

using UiTextSource = QString (*)(int id);

void SetUiTextSource(UiTextSource source);
QString UiText(int id);
