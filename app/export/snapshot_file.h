// Saving the snapshot of one channel under the name the user chose.
//
// Use from the video page's snapshot command, after the save dialog
// answered with path:
//   SaveSnapshot(player, channel, path, firstPathOfTheGroup);
// It reports a failure to the user itself; the page needs no answer.
#pragma once

#include <string>

class CKamuer;

// The channel's last picture written as the name says: a ".bmp" name gets
// the 24-bit bitmap, any other name a JPEG. The snapshot entry goes to the
// operate log (with description) only when the file was written; a failure
// is shown. True when written.
bool SaveSnapshot(CKamuer& player, int channel, const std::string& path,
                  const std::string& description);
