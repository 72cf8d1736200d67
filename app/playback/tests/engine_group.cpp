/*
 * Sets up what the engine tests share and builds their recordings on demand. A global googletest
 * environment starts the media libraries, the settings and the English texts before the first
 * test, and undoes this after the last one. The first call of Groups() generates three media under
 * a folder named after the process id, and later calls return the same results. GroupPaths() and
 * CCellWindows then supply matching lists of paths, channels and windows for opening a group.
 */
#include "app/playback/tests/engine_group.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/core/language.h"
#include "app/core/setting.h"
#include "app/playback/media_libraries.h"
#include "app/ui/ui_text.h"

namespace {

QString LanguageText(int id) {
  return QString::fromStdString(CLanguage::GetInstance()->GetText(id));
}

class EngineEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    // The text source is a function that asks the language singleton at each call, so it can be
    // installed before the language file is set below.
    SetUiTextSource(&LanguageText);
    InitMediaLibraries();
    CSetting::GetInstance()->Load({"tarnview"});
    CLanguage::GetInstance()->SetFile(TARNVIEW_BIN_DIR "/Language/english");
  }
  void TearDown() override {
    UnInitMediaLibraries();
    CSetting::Release();
    std::filesystem::remove_all(Root());
  }
  // The process id stays the same for the whole run, so Generate() and TearDown() arrive at the
  // same folder, while two test programs running at once do not share one.
  static std::string Root() {
    return (std::filesystem::temp_directory_path() /
            ("tarnview-engine-groups-" + std::to_string(getpid())))
        .string();
  }
};

// Initialising this variable registers the environment before main() runs the tests. Googletest
// takes ownership of the object, so nothing here deletes it.
const auto* const g_environment = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Options are taken by value, so the root set here does not reach the caller's copy. A failure is
// recorded but does not stop the caller, which still gets a result.
MediumResult Generate(const std::string& name, MediumOptions options) {
  options.root = EngineEnvironment::Root() + "/" + name;
  MediumResult result;
  std::string error;
  EXPECT_TRUE(GenerateMedium(options, result, &error)) << error;
  return result;
}

}  // namespace

const TestGroups& Groups() {
  static const TestGroups groups = [] {
    MediumOptions options;
    options.channels = 2;
    options.seconds = 4;
    options.periods = 1;
    options.width = 176;
    options.height = 144;
    options.formats = {"264", "grec"};
    TestGroups made;
    made.plain = Generate("plain", options);
    options.formats = {"264"};
    options.password = kGroupPassword;
    made.locked = Generate("locked", options);
    // The same options object serves all three media, so the password must go before the wide
    // group is made, or that group would be encrypted too.
    options.password.clear();
    options.channels = 10;
    options.seconds = 1;
    made.wide = Generate("wide", options);
    return made;
  }();
  return groups;
}

std::vector<std::string> GroupPaths(const MediumResult& medium, const std::string& format) {
  // Pairs sort by channel number first, so channel 10 comes after channel 9, which sorting by path
  // would not ensure.
  std::vector<std::pair<int, std::string>> found;
  for (const GeneratedRecording& r : medium.recordings) {
    if (r.format == format && r.info.period == 0) found.emplace_back(r.info.channel, r.path);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (const auto& [channel, path] : found) paths.push_back(path);
  return paths;
}

CCellWindows::CCellWindows(size_t count) {
  for (size_t i = 0; i < count; ++i) {
    windows_.push_back(std::make_unique<CQtNativeWindow>());
    windows_.back()->resize(176, 144);
    windows_.back()->show();
    // The handle is the window's own address. It stays valid while windows_ grows, because the
    // vector moves only the unique_ptrs.
    handles_.push_back(windows_.back().get());
  }
}

std::vector<int> CCellWindows::Channels() const {
  std::vector<int> channels(handles_.size());
  for (size_t i = 0; i < channels.size(); ++i) channels[i] = static_cast<int>(i);
  return channels;
}

// At most 40 bytes are looked at, so an entry without a NUL among them gives exactly 40
// characters.
std::string EntryText(const char* entry) { return std::string(entry, strnlen(entry, 40)); }

std::vector<std::string> PasswordTexts(const std::vector<PasswordEntry>& list) {
  std::vector<std::string> texts;
  for (const PasswordEntry& entry : list) texts.push_back(EntryText(entry.text));
  return texts;
}
