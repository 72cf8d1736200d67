/*
 * Finds the writer for a format name and creates a new one for the caller to own. Writers with the
 * CMediumWriter interface and those with CMultiChannelWriter sit in separate tables, each with its
 * own create function.
 */
#include "tools/medium/writer_registry.h"

#include "tools/medium/asf_recording_writer.h"
#include "tools/medium/avi_recording_writer.h"
#include "tools/medium/grec_writer.h"
#include "tools/medium/h264_recording_writer.h"
#include "tools/medium/krel_recording_writer.h"

namespace {

struct WriterEntry {
  const char* format;
  // A plain function pointer is enough because the lambdas capture nothing, which also lets the
  // table be constexpr.
  std::unique_ptr<CMediumWriter> (*create)();
};

// One line per format; each writer lives in its own file.
constexpr WriterEntry kWriters[] = {
    {"grec", [] { return std::unique_ptr<CMediumWriter>(new CGrecWriter); }},
    {"h264", [] { return std::unique_ptr<CMediumWriter>(new CH264RecordingWriter); }},
    {"264", [] { return std::unique_ptr<CMediumWriter>(new CAsfRecordingWriter); }},
    {"avi", [] { return std::unique_ptr<CMediumWriter>(new CAviRecordingWriter); }},
};

struct MultiChannelWriterEntry {
  const char* format;
  std::unique_ptr<CMultiChannelWriter> (*create)();
};

constexpr MultiChannelWriterEntry kMultiChannelWriters[] = {
    {"krel", [] { return std::unique_ptr<CMultiChannelWriter>(new CKrelRecordingWriter); }},
};

}  // namespace

std::unique_ptr<CMediumWriter> CreateMediumWriter(std::string_view format) {
  for (const WriterEntry& entry : kWriters) {
    // The whole name is compared, case included; an unknown name, or one from the other table,
    // ends in null.
    if (format == entry.format) return entry.create();
  }
  return nullptr;
}

std::unique_ptr<CMultiChannelWriter> CreateMultiChannelWriter(std::string_view format) {
  for (const MultiChannelWriterEntry& entry : kMultiChannelWriters) {
    if (format == entry.format) return entry.create();
  }
  return nullptr;
}

// Lists both tables, so a name from here may belong to either create function: "krel" gives null
// from CreateMediumWriter.
std::vector<std::string> MediumFormats() {
  std::vector<std::string> formats;
  for (const WriterEntry& entry : kWriters) formats.emplace_back(entry.format);
  for (const MultiChannelWriterEntry& entry : kMultiChannelWriters) {
    formats.emplace_back(entry.format);
  }
  return formats;
}
