// The pictures of the main window's chrome, the message box, the login box
// and the loading box.
#pragma once

#include <QDir>

bool DrawShellPictures(const QDir& theme);
