// The pictures of the video panel: the picker's placeholder item and the
// small button that shows or folds the picker strip.
#pragma once

#include <QDir>

bool DrawVideoPictures(const QDir& theme);
