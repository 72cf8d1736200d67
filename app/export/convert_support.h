// What the convert box and the batch box share: the output folder, the
// folder commands, the colour adjustment of a conversion and the output
// file of a group.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/core/setting.h"

class CAVConvertor;
class QLineEdit;
class QWidget;

// A copy of the configured output folder ([CONFIG] PATH as loaded).
std::string GetOutputFolder();

// Opens the folder with the desktop's handler for folders (no command line
// is built). False when nothing took it.
bool OpenFolder(const std::string& folder);
// Opens the folder that holds the file.
bool OpenFolderOf(const std::string& path);

// The folder chooser at the output folder; a chosen folder is stored as the
// output folder (with a trailing '/') and shown in edit. False when the
// user cancelled or the folder could not be stored.
bool ChangeOutputFolder(QWidget* owner, QLineEdit* edit);

// One switch per converted file from the box's eight channel switches,
// by the file's channel number; channels beyond the eighth follow the
// eight together (adjusted only when all eight are).
std::vector<int> ColourFlagsOf(const VideoParams& params, std::span<const int> channels);
// The saved adjustment for the files of channels, when [VIDEO]
// VIDEOCONVERT asks for it.
void ApplyConvertColour(CAVConvertor& convertor, std::span<const int> channels);

// The engine's conversion coding for `files` files: MPEG-4 pictures (1) for
// a mosaic of several or when asked for, else the file's own H.264 (0).
int ConvertCodec(size_t files, bool mpeg4);
// The extension of every conversion output: whatever the pictures, the
// engine writes an AVI container, and the name says so.
inline constexpr char kConvertExtension[] = ".avi";

// The extra frame gap of a conversion (never negative).
int ConvertFrameGap();
