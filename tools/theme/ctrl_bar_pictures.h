// The pictures of the video page's control bar (its background, the playing
// and layout buttons, the sound button and the two seek bars) and the arrows
// of the picker strip.
#pragma once

#include <QDir>

bool DrawCtrlBarPictures(const QDir& theme);
