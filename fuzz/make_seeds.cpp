// tarnview-fuzz-seeds CORPUS_FOLDER SHELL_DATA_FOLDER: writes the seed corpus
// of every fuzz target into CORPUS_FOLDER/<target>/ from two small media of
// the sample-medium generator (every recording format, both event-log kinds,
// an encrypted ".264"), the info frames inside them, the shipped profile
// files and remembered-password files written by the program's own code.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "app/core/setting.h"
#include "platform/asf/asf_api.h"
#include "platform/avi/avi_api.h"
#include "tools/medium/medium_generator.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The fuzz targets' tails (see fuzz::TailReader), read as little-endian
// words from the end: readers take a step count then a 32-bit seek time,
// plug-ins a step count then a 24-bit seek offset in milliseconds.
const Bytes kReaderTail = {0x01, 0xF8, 0x2A, 0x00, 0x00};  // one step, 11,000 ms
const Bytes kPluginTail = {0x05, 0xE8, 0x03, 0x00};        // one step each way, 1,000 ms

// Which targets take a recording of each format.
const std::map<std::string, std::vector<std::pair<std::string, const Bytes*>>> kTargetsOfFormat = {
    {"264", {{"asf_reader_fuzzer", &kReaderTail}, {"plugin_asfavi_fuzzer", &kPluginTail}}},
    {"avi", {{"avi_reader_fuzzer", &kReaderTail}, {"plugin_asfavi_fuzzer", &kPluginTail}}},
    {"krel", {{"krel_reader_fuzzer", &kReaderTail}, {"plugin_krel_fuzzer", &kPluginTail}}},
    {"grec", {{"plugin_qelt_fuzzer", &kPluginTail}}},
    {"h264", {{"plugin_ulko_fuzzer", &kPluginTail}}},
};

// Event-log names in the order of the event-log target's first byte.
const char* const kLogNames[] = {"tesk.log", "Alarm_", "Operate_"};

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class Corpus {
 public:
  explicit Corpus(fs::path root) : root_(std::move(root)) {}
  bool Put(const std::string& target, const Bytes& bytes) {
    fs::create_directories(root_ / target);
    const fs::path path = root_ / target / ("seed-" + std::to_string(++count_));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  }

 private:
  fs::path root_;
  int count_ = 0;
};

void AddInfoFramesOfAsf(const std::string& path, Corpus& corpus) {
  ASF_HANDLE reader = nullptr;
  if (ASF_CreateReader(&reader, path.c_str()) != 0) return;
  AsfFileInfo info{};
  ASF_ReadFileInfo(reader, &info);
  AsfFrame frame{};
  for (int taken = 0; taken < 3 && ASF_ReadFrame(reader, &frame) == 0;) {
    if (frame.stream == info.infoStream) {
      corpus.Put("info_block_fuzzer", Bytes(frame.data, frame.data + frame.length));
      ++taken;
    }
    ASF_FreeFrame(&frame);
  }
  ASF_DestroyReader(reader);
}

void AddInfoFramesOfAvi(const std::string& path, Corpus& corpus) {
  AVI_HANDLE file = AR_OpenFile(path.c_str());
  if (!file) return;
  Bytes buffer(kAviReadBufferSize);
  int kind = 0, key = 0, taken = 0;
  uint64_t time = 0, further = 0;
  for (int length; taken < 3 && (length = AR_ReadFrame(file, buffer.data(), &kind, &key, &time,
                                                       &further)) > 0;) {
    if (kind == kAviReadInfo) {
      corpus.Put("info_block_fuzzer", Bytes(buffer.begin(), buffer.begin() + length));
      ++taken;
    }
  }
  AR_CloseFile(file);
}

bool AddMedium(const MediumOptions& options, Corpus& corpus) {
  MediumResult result;
  std::string error;
  if (!GenerateMedium(options, result, &error)) {
    std::fprintf(stderr, "tarnview-fuzz-seeds: %s\n", error.c_str());
    return false;
  }
  for (const GeneratedRecording& recording : result.recordings) {
    const Bytes file = ReadFile(recording.path);
    for (const auto& [target, tail] : kTargetsOfFormat.at(recording.format)) {
      Bytes seed = file;
      seed.insert(seed.end(), tail->begin(), tail->end());
      corpus.Put(target, seed);
    }
    if (recording.format == "264") AddInfoFramesOfAsf(recording.path, corpus);
    if (recording.format == "avi") AddInfoFramesOfAvi(recording.path, corpus);
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(options.root)) {
    const std::string name = entry.path().filename().string();
    for (uint8_t kind = 0; kind < std::size(kLogNames); ++kind) {
      if (name.rfind(kLogNames[kind], 0) != 0) continue;
      Bytes seed{kind};
      const Bytes file = ReadFile(entry.path());
      seed.insert(seed.end(), file.begin(), file.end());
      corpus.Put("event_log_fuzzer", seed);
    }
  }
  return true;
}

void AddProfiles(const fs::path& shellData, Corpus& corpus) {
  for (const fs::directory_entry& entry : fs::directory_iterator(shellData)) {
    if (entry.is_regular_file()) corpus.Put("profile_fuzzer", ReadFile(entry.path()));
  }
}

// authz.dat as the program writes it: nothing remembered, a short and a
// full-length password.
void AddPasswordFiles(const fs::path& work, Corpus& corpus) {
  AppFolders folders{work.string() + "/", work.string() + "/config/", work.string() + "/data/"};
  CSetting setting(folders);
  setting.LoadSavedPassword();
  setting.ClearSavedPassword();
  corpus.Put("password_file_fuzzer", ReadFile(setting.GetPasswordFilePath()));
  for (const char* text : {"fuzz-pass", "0123456789abcdefghijklmnopqrstuvwxyz"}) {
    PasswordEntry entry{};
    std::snprintf(entry.text, sizeof(entry.text), "%s", text);
    setting.AddPassword(entry, true);
    corpus.Put("password_file_fuzzer", ReadFile(setting.GetPasswordFilePath()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarnview-fuzz-seeds CORPUS_FOLDER SHELL_DATA_FOLDER\n");
    return 2;
  }
  const fs::path corpusRoot = argv[1];
  const fs::path work = corpusRoot.string() + ".work";
  fs::remove_all(corpusRoot);
  fs::remove_all(work);
  Corpus corpus(corpusRoot);

  MediumOptions plain;
  plain.root = (work / "plain").string();
  plain.channels = 2;
  plain.seconds = 3;
  plain.periods = 1;
  plain.width = 64;
  plain.height = 48;
  plain.fps = 5;
  plain.formats = {"grec", "h264", "264", "avi", "krel"};
  plain.eventLogs = "tesk";
  MediumOptions encrypted = plain;
  encrypted.root = (work / "encrypted").string();
  encrypted.channels = 1;
  encrypted.formats = {"264"};
  encrypted.password = "fuzz-pass";
  encrypted.eventLogs = "pellam";

  const bool ok = AddMedium(plain, corpus) && AddMedium(encrypted, corpus);
  if (ok) {
    AddProfiles(argv[2], corpus);
    AddPasswordFiles(work / "shell", corpus);
  }
  fs::remove_all(work);
  return ok ? 0 : 1;
}
