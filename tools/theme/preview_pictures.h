// The pictures of the file page's thumbnails: the empty cell and the page
// bar's buttons.
#pragma once

#include <QDir>

bool DrawPreviewPictures(const QDir& theme);
