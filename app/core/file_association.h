// Opening recordings with this program from the desktop: the stand-in for
// the Windows class keys is a desktop entry per extension, a shared-mime-info
// package for the recorder formats that have no common type, and the
// default application in the user's mimeapps.list.
#pragma once

#include <string>
#include <string_view>

// The text that opens a file with program, as the desktop entry's Exec key
// holds it (the path quoted by the desktop-entry rules, then %f).
std::string OpenCommandFor(const std::string& programPath);

// The mime type the desktop uses for files with extension (".264").
std::string MimeTypeOfExtension(std::string_view extension);

// True when extension opens with the desktop entry of progId and that
// entry starts programPath (compared without regard to case).
bool IsFileAssociatedWith(std::string_view extension, const std::string& programPath,
                          std::string_view progId);

// Writes the desktop entry of progId (named description) and the mime
// package when the extension needs one, and adds the entry to the
// applications for the type, as the default one (before the others) when
// makeDefault is set; other applications' entries stay. Then refreshes the
// desktop databases. False when a file cannot be written.
bool WriteFileAssociation(std::string_view description, std::string_view progId,
                          std::string_view extension, const std::string& programPath,
                          bool makeDefault);

// Removes what WriteFileAssociation wrote for extension and progId, and
// only that.
void RemoveFileAssociation(std::string_view extension, std::string_view progId);
