// The snapshot of one channel: taken at the moment of the command into the
// private temporary folder, then saved under the name the user chose.
//
// Use from the video page's snapshot command:
//   const std::string picture = TakeSnapshot(player, channel);
//   if (picture.empty()) return;  // the failure was shown
//   ... ask for the name ...
//   SaveSnapshot(picture, path, firstPathOfTheGroup);
//   std::filesystem::remove(picture);
// Both report a failure to the user themselves.
#pragma once

#include <string>

class CKamuer;

// The channel's picture now, as a bitmap in the private temporary folder
// (the caller removes it); empty, and the failure shown, when the channel
// shows none.
std::string TakeSnapshot(CKamuer& player, int channel);

// The taken picture written as the name says: a ".bmp" name gets the 24-bit
// bitmap, any other name a JPEG. The snapshot entry goes to the operate log
// (with description) only when the file was written; a failure is shown.
// A file of that name is replaced only once the new one is whole; a link in
// its place is refused.
// True when written.
bool SaveSnapshot(const std::string& picture, const std::string& path,
                  const std::string& description);
