// CSetting's file-association operations.
#include "app/core/file_association.h"
#include "app/core/setting.h"

namespace {

// Ties each recording extension to this program under a ProgId derived from the extension alone
// ("abc" gives "TESKabc"), so checking, writing and removing all name the same entry.
std::string ProgId(const std::string& extension) { return "TESK" + extension; }

}  // namespace

bool CSetting::IsFileAssociated(const std::string& extension) const {
  return IsFileAssociatedWith(extension, programPath_, ProgId(extension));
}

void CSetting::SetFileAssociation(const std::string& extension, bool on) {
  if (on) {
    // The user asked for it: Tarnview becomes the default for the type.
    WriteFileAssociation(ProgId(extension), ProgId(extension), extension, programPath_, true);
  } else if (IsFileAssociated(extension)) {
    // Reached only while the check still finds this program's association; otherwise switching off
    // changes nothing.
    RemoveFileAssociation(extension, ProgId(extension));
  }
}

void CSetting::CheckFileAssociations(const std::function<void()>& runRelationBox) const {
  if (!commandLineFolder_.empty() || !commandLineFile_.empty() || !autoCheck_) return;
  for (const char* extension : kRecordingExtensions) {
    if (!IsFileAssociated(extension)) {
      // The first unassociated extension ends the loop, so the box runs at most once per call.
      runRelationBox();
      return;
    }
  }
}
