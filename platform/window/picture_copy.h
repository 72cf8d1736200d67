// The copy a window keeps of each presented picture.
#pragma once

#include <QImage>

namespace platform {

// Copies from into into. The memory of into is reused when its size and
// format already fit and nothing else shares it: a fresh allocation for every
// picture costs page faults at every frame of every channel.
void CopyPicture(const QImage& from, QImage& into);

}  // namespace platform
