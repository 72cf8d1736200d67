// A small writer of animated GIF files (GIF89a, looping), enough for the
// theme's animations: every frame has the same size and a 256-colour palette
// made from its pixels' grey levels. The picture data is stored with the
// simplest valid LZW coding (one code per pixel).
#pragma once

#include <QImage>
#include <QString>
#include <vector>

bool WriteAnimatedGif(const QString& path, const std::vector<QImage>& frames, int delay_cs);
