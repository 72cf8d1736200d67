/*
 * Supplies a recorder format made of small text files: GetRecSearch hands out one shared
 * TestPolicy for the whole process. GetChannels, GetStartTime and GetFrameRate ask CheckFileName
 * first and rely on the name alone, never on the content. OpenFile builds a TestRecFile, whose
 * Open turns the file's text into a duration, names, a failure or an exception. WriteRecording
 * composes names in the form these methods take apart.
 */
#include "plugins/framework/tests/test_policy.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

#include "platform/core/dir_listing.h"

namespace {

class TestRecFile : public CRecFile {
 public:
  int Open(const char* path, int, const PasswordEntry*, int, int) override {
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    // A file that could not be opened has failed without reaching its end and is refused; an empty
    // one passes with duration 0.
    if (!in.good() && !in.eof()) return kFenuFail;
    if (content.rfind("broken", 0) == 0) return kFenuFail;
    if (content.rfind("throws on open", 0) == 0) throw std::bad_alloc();
    throwsOnRead_ = content.rfind("throws on read", 0) == 0;
    unsigned duration = 0;
    // The number counts just when the content starts with "duration="; otherwise sscanf stores
    // nothing and 0 stays.
    std::sscanf(content.c_str(), "duration=%u", &duration);
    fileInfo_.durationMs = duration;
    if (content.find("names") != std::string::npos) {
      hasIONames_ = true;
      ioNames_.count = 1;
      // The last eight characters of the path, "0000.tst" for a time of 100000, show which file
      // the names came from. The pattern OpenFile checks has eight fixed characters, which keeps
      // the pointer inside the path.
      std::strcpy(ioNames_.names[0], path + std::strlen(path) - 8);
    }
    return kFenuOk;
  }
  int Close() override { return kFenuOk; }
  int SeekBegin() override { return kFenuOk; }
  int ReadFrame(FrameRecord*, FrameRecord*) override {
    if (throwsOnRead_) throw std::bad_alloc();
    return kFenuFail;
  }
  int SeekIFrame(uint64_t) override { return kFenuFail; }
  int BackwardIFrame(FrameRecord*, FrameRecord*) override { return kFenuFail; }
  int ForwardIFrame(FrameRecord*, FrameRecord*) override { return kFenuFail; }
  uint64_t SeekIFrameAndGetPts(uint64_t) override { return 0; }

 private:
  bool throwsOnRead_ = false;
};

}  // namespace

CRecSearch& GetRecSearch() {
  static TestPolicy policy;
  return policy;
}

std::unique_ptr<CRecFile> TestPolicy::OpenFile(const char* path, int channel, const PasswordEntry* passwords,
                                               int count, int refuse, int* error) {
  *error = kFenuFail;
  if (!CheckFileName(path)) return nullptr;
  auto file = std::make_unique<TestRecFile>();
  *error = file->Open(path, channel, passwords, count, refuse);
  return *error == kFenuOk ? std::move(file) : nullptr;
}

const char* TestPolicy::CheckFileName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  // The result points into path, so it lives no longer than the caller's string.
  return platform::MatchesPattern(name, "CH*_*_*.tst") ? name : nullptr;
}

int TestPolicy::GetChannels(const char* path, std::vector<int>& channels) {
  const char* name = CheckFileName(path);
  if (!name) return 0;
  // atoi stops at the underscore: "CH12_" gives 12.
  channels.push_back(std::atoi(name + 2));
  return 1;
}

bool TestPolicy::IsAlarmFile(const char* path) { return std::strstr(path, "_A.tst") != nullptr; }

int TestPolicy::GetStartTime(const char* path, SYSTEMTIME* start) {
  const char* name = CheckFileName(path);
  unsigned ch, y, mo, d, h, mi, s;
  // All seven fields must convert, or start stays untouched; the widths split "20130506" into
  // 2013, 5 and 6.
  if (!name || std::sscanf(name, "CH%u_%4u%2u%2u_%2u%2u%2u", &ch, &y, &mo, &d, &h, &mi, &s) != 7) return 0;
  *start = SYSTEMTIME{static_cast<uint16_t>(y), static_cast<uint16_t>(mo), 0, static_cast<uint16_t>(d),
                      static_cast<uint16_t>(h), static_cast<uint16_t>(mi), static_cast<uint16_t>(s), 0};
  return 1;
}

int TestPolicy::GetFrameRate(const char* path, int* framesPerSecond) {
  if (!CheckFileName(path)) return 0;
  *framesPerSecond = 25;
  return 1;
}

int TestPolicy::SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) {
  return SearchFileByPattern(dayFolder, "CH*_*_*.tst", user, callback);
}

int TestPolicy::SearchMatchFile(const char* path, void* user, SearchSetCallback callback) {
  return SearchMatchFileByPattern(path, "CH*_*_*.tst", user, callback);
}

std::filesystem::path WriteRecording(const std::filesystem::path& folder, int channel, const std::string& date,
                                     const std::string& time, const std::string& content, bool alarm) {
  std::filesystem::create_directories(folder);
  std::ostringstream name;
  name << "CH" << channel << '_' << date << '_' << time << (alarm ? "_A" : "") << ".tst";
  const std::filesystem::path path = folder / name.str();
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the path is returned.
  std::ofstream(path) << content;
  return path;
}
