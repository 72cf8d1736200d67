// The format writers the generator knows, by format name ("grec", "h264", "264",
// "avi", "krel").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/medium/medium_writer.h"
#include "tools/medium/multi_channel_writer.h"

// Null for an unknown format.
std::unique_ptr<CMediumWriter> CreateMediumWriter(std::string_view format);
// Formats whose one file holds every channel of a period; null for others.
std::unique_ptr<CMultiChannelWriter> CreateMultiChannelWriter(std::string_view format);
std::vector<std::string> MediumFormats();
