// The plug-in manager over test plug-ins copied into a temporary folder, and
// over the real plug-ins of the program's folder when they are built.
#include "engine/fenu_mgr.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder and one manager over it. A test installs its files first and then
// calls Load, because the folder is read at that moment. The same variant may be installed under
// several names, and the name then decides its place in the walk.
class FenuMgrTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in the string itself, so it needs a writable buffer
    // and the result is read back from pattern.
    std::string pattern = (fs::temp_directory_path() / "fenu-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The closing slash lets every test append a bare file name.
    folder_ = pattern + "/";
  }
  void TearDown() override {
    manager_.reset();  // unloads before the files go
    fs::remove_all(folder_);
  }

  // Copies the test plug-in variant into the folder under name.
  void Install(const std::string& variant, const std::string& name) {
    // copy_file throws when the target already exists, so a test can install each name once.
    fs::copy_file(fs::path(ENGINE_TEST_PLUGIN_DIR) / ("libfenu_test_" + variant + ".so"),
                  folder_ + name);
  }

  // The reference stays good until TearDown or another Load replaces the manager.
  CFenuMgr& Load() {
    manager_ = std::make_unique<CFenuMgr>();
    manager_->LoadPluginsFrom(folder_);
    return *manager_;
  }

  // Reads a counter of the loaded copy name.
  int Counter(const std::string& name, const char* symbol) {
    // RTLD_NOLOAD returns a handle only if this copy is already in the process, so the counter is
    // the one the manager's calls changed. A result of -1 means the copy is not loaded or lacks
    // the symbol.
    void* module = dlopen((folder_ + name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) return -1;
    auto counter = reinterpret_cast<int (*)()>(dlsym(module, symbol));
    const int value = counter ? counter() : -1;
    // Gives back the reference dlopen just took; otherwise the copy would stay loaded after the
    // manager lets go of it.
    dlclose(module);
    return value;
  }

  std::string folder_;
  std::unique_ptr<CFenuMgr> manager_;
};

// By bytes '0' is 0x30, 'Z' is 0x5A and 'a' is 0x61, so the refusing copy is asked first, then
// Zzz, which accepts and ends the walk before aaa.
TEST_F(FenuMgrTest, FirstAcceptingPluginInByteOrderWins) {
  Install("refuse", "libfenu_0refuse.so");
  Install("accept", "libfenu_aaa.so");
  Install("accept", "libfenu_Zzz.so");  // 'Z' sorts before 'a' by bytes
  CFenuMgr& mgr = Load();
  ASSERT_EQ(mgr.Count(), 3);
  char name[kPluginFileNameSize] = "untouched";
  EXPECT_EQ(mgr.CheckFileName("/media/x.264", name), 0);
  EXPECT_STREQ(name, "libfenu_Zzz.so");
  TerminalInfo terminal{};
  strcpy(name, "untouched");
  EXPECT_EQ(mgr.CheckFile("/media/x.264", nullptr, 0, 1, name, &terminal, nullptr), 0);
  EXPECT_STREQ(name, "libfenu_Zzz.so");
  EXPECT_STREQ(terminal.text1, "test");
  EXPECT_EQ(Counter("libfenu_aaa.so", "TEST_Asked"), 0);
  // Asked once by CheckFileName and once by CheckFile, since it stands first in both walks.
  EXPECT_EQ(Counter("libfenu_0refuse.so", "TEST_Asked"), 2);
}

// Only libfenu_good.so may count. Each other entry differs from it in one respect: content, kind,
// name length, suffix, case, mode, or owner.
TEST_F(FenuMgrTest, DiscoveryPassesOverWhatIsNoLoadablePlugin) {
  Install("accept", "libfenu_good.so");
  std::ofstream("" + folder_ + "libfenu_junk.so") << "not a library";
  fs::create_directory(folder_ + "libfenu_folder.so");
  // The prefix has 8 characters and the suffix 3, so 8 + 40 + 3 gives the 51.
  Install("accept", "libfenu_" + std::string(40, 'x') + ".so");  // 51 characters
  Install("accept", "libfenu_good.so.1");
  Install("accept", "LIBFENU_UPPER.SO");
  // Libraries that others could have changed are never loaded.
  Install("accept", "libfenu_group_writable.so");
  fs::permissions(folder_ + "libfenu_group_writable.so", fs::perms::group_write,
                  fs::perm_options::add);
  Install("accept", "libfenu_world_writable.so");
  fs::permissions(folder_ + "libfenu_world_writable.so", fs::perms::others_write,
                  fs::perm_options::add);
  fs::create_symlink(folder_ + "libfenu_good.so", folder_ + "libfenu_link.so");
  // Giving a file to another user needs root, so this case joins in only then; the expected count
  // is 1 either way.
  if (geteuid() == 0) {
    Install("accept", "libfenu_foreign.so");
    ASSERT_EQ(chown((folder_ + "libfenu_foreign.so").c_str(), 4321, 4321), 0);
  }
  CFenuMgr& mgr = Load();
  EXPECT_EQ(mgr.Count(), 1);
  mgr.LoadPluginsFrom(folder_);
  EXPECT_EQ(mgr.Count(), 1) << "a second load adds nothing";
  char name[kPluginFileNameSize] = {};
  EXPECT_EQ(mgr.CheckFileName("x", name), 0);
  EXPECT_STREQ(name, "libfenu_good.so");
}

// The lines of the engine's log that name text.
std::vector<std::string> LogLinesNaming(const std::string& text) {
  // Every file in the log folder is searched. Callers pass paths inside their own mkdtemp folder,
  // so lines from other tests do not match.
  std::vector<std::string> lines;
  const fs::path folder = fs::path(getenv("XDG_DATA_HOME")) / "tarnview" / "Log";
  // No log folder yet counts as no lines, not as a failure.
  if (!fs::exists(folder)) return lines;
  for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
    std::ifstream in(file.path());
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// Without a word, a plug-in the build left group-writable, or one that does
// not load, would make every medium "not recognised" and nobody would know why.
TEST_F(FenuMgrTest, EveryPluginNotLoadedIsLoggedWithItsReason) {
  Install("accept", "libfenu_good.so");
  const struct {
    std::string name;
    fs::perms added;
    const char* reason;
  } cases[] = {
      {"libfenu_group.so", fs::perms::group_write, "its group may write it"},
      {"libfenu_world.so", fs::perms::others_write, "every user may write it"},
      {"libfenu_link.so", fs::perms::none, "it is a link"},
  };
  for (const auto& c : cases) {
    // No added permission marks the link case, which needs a symbolic link in place of a copy.
    if (c.added == fs::perms::none) {
      fs::create_symlink(folder_ + "libfenu_good.so", folder_ + c.name);
    } else {
      Install("accept", c.name);
      fs::permissions(folder_ + c.name, c.added, fs::perm_options::add);
    }
  }
  // What is no library is logged with the loader's own reason.
  const std::string junk = folder_ + "libfenu_junk.so";
  std::ofstream(junk) << "not a library";
  // The test provokes the loader's error itself, so the expected text follows the system's wording
  // and is not fixed here.
  ASSERT_EQ(dlopen(junk.c_str(), RTLD_NOW), nullptr);
  // dlerror hands out the latest error once and later dl calls may overwrite it, so it is copied
  // before Load runs the loader again.
  const std::string loaderReason = dlerror();
  EXPECT_EQ(Load().Count(), 1);
  std::vector<std::pair<std::string, std::string>> expected = {{junk, loaderReason}};
  for (const auto& c : cases) expected.emplace_back(folder_ + c.name, c.reason);
  for (const auto& [path, reason] : expected) {
    const std::vector<std::string> lines = LogLinesNaming(path);
    // Exactly one line per path: a missing line and a repeated one both fail.
    ASSERT_EQ(lines.size(), 1u) << path;
    EXPECT_NE(lines[0].find(reason), std::string::npos) << lines[0];
  }
  // A plug-in that loads leaves no line. This also requires the link's line to name the link
  // without the full path of its target.
  EXPECT_TRUE(LogLinesNaming(folder_ + "libfenu_good.so").empty());
}

// With no plug-in named, the walk goes a, b, c. The first refuses, the second answers encrypted,
// and that ends the open with error 2 before c is asked.
TEST_F(FenuMgrTest, OpenWalkStopsAtAnEncryptedAnswer) {
  Install("refuse", "libfenu_a.so");
  Install("encrypted", "libfenu_b.so");
  Install("accept", "libfenu_c.so");
  CFenuMgr& mgr = Load();
  // 7 is a start value that no expected answer uses, so a later 7 shows the error was not written.
  int error = 7;
  EXPECT_EQ(mgr.OpenRecording(nullptr, "/x", 0, nullptr, 0, 1, &error), nullptr);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(Counter("libfenu_c.so", "TEST_Asked"), 0);

  // Checks move on past an encrypted answer; only one that accepts wins.
  char name[kPluginFileNameSize] = "untouched";
  EXPECT_EQ(mgr.CheckFolder("/x", nullptr, 0, 1, name, nullptr, nullptr), 0);
  EXPECT_STREQ(name, "libfenu_c.so");

  error = 7;
  // A name that matches no loaded plug-in returns null and leaves error alone, so a caller must
  // set error beforehand to tell the cases apart.
  EXPECT_EQ(mgr.OpenRecording("libfenu_unknown.so", "/x", 0, nullptr, 0, 1, &error), nullptr);
  EXPECT_EQ(error, 7) << "no plug-in asked";
  EXPECT_EQ(mgr.SearchDay("/x", "libfenu_unknown.so", nullptr, nullptr), 1);
}

TEST_F(FenuMgrTest, OnlyEncryptedAnswerChecksAsNotAccepted) {
  Install("encrypted", "libfenu_b.so");
  CFenuMgr& mgr = Load();
  char name[kPluginFileNameSize] = "untouched";
  // The check reports the plain 1, not the 2 that an open reports for an encrypted answer, and the
  // name buffer is not written.
  EXPECT_EQ(mgr.CheckFile("/x", nullptr, 0, 1, name, nullptr, nullptr), 1);
  EXPECT_STREQ(name, "untouched");
}

TEST_F(FenuMgrTest, OpenedRecordingForwardsAndClosesItsHandle) {
  Install("accept", "libfenu_c.so");
  CFenuMgr& mgr = Load();
  int error = 7;
  std::unique_ptr<CFenu> fenu = mgr.OpenRecording("libfenu_c.so", "/x", 3, nullptr, 0, 0, &error);
  ASSERT_NE(fenu, nullptr);
  EXPECT_EQ(error, 0);
  // The handle is a number cast to a pointer type; the test compares it and never dereferences it.
  EXPECT_EQ(fenu->Handle(), reinterpret_cast<FENU_HANDLE>(103));
  EXPECT_EQ(fenu->GetFirstPts(), 123456789u);
  EXPECT_EQ(fenu->GetDuration(), 60000u);
  EXPECT_EQ(fenu->SeekIFrameAndGetPts(5), 6u);
  // A flags byte of 0x80 is 128 unsigned but -128 as a signed byte, so callers must test for
  // non-zero, not for greater than zero.
  EXPECT_EQ(fenu->HasWatermark(), -128) << "flags byte sign-extended";
  EXPECT_EQ(fenu->VerifyWatermark(reinterpret_cast<const uint8_t*>("abcd"), 4), 1);
  EXPECT_EQ(fenu->VerifyWatermark(reinterpret_cast<const uint8_t*>("ab"), 2), 0);
  int days = 0;
  // The callback captures nothing so that it can convert to a plain function pointer; the count
  // travels through the user pointer instead.
  EXPECT_EQ(mgr.SearchDay("/x", "libfenu_c.so", &days,
                          [](const DayRecord* day, void* user) {
                            *static_cast<int*>(user) += day->year == 2024;
                            return 0;
                          }),
            0);
  EXPECT_EQ(days, 1);
  // Destroying the recording closes its handle in the plug-in. The manager must still be alive
  // here, or the module and its counter would be gone.
  fenu.reset();
  EXPECT_EQ(Counter("libfenu_c.so", "TEST_Closed"), 1);
}

// Names a plug-in does not export fail with 1 and crash nothing.
TEST_F(FenuMgrTest, UnboundNamesFailWithOne) {
  Install("bare", "libfenu_a.so");
  Install("partial", "libfenu_b.so");
  CFenuMgr& mgr = Load();
  ASSERT_EQ(mgr.Count(), 2);
  char name[kPluginFileNameSize] = "untouched";
  EXPECT_EQ(mgr.CheckFileName("/x", name), 1);
  EXPECT_EQ(mgr.CheckFile("/x", nullptr, 0, 0, name, nullptr, nullptr), 1);
  EXPECT_EQ(mgr.CheckFolder("/x", nullptr, 0, 0, name, nullptr, nullptr), 1);
  EXPECT_STREQ(name, "untouched");
  // Naming the plug-in directly gives the same 1 as a walk in which none accepts.
  for (const char* plugin : {"libfenu_a.so", "libfenu_b.so"}) {
    EXPECT_EQ(mgr.SearchDay("/x", plugin, nullptr, nullptr), 1);
    EXPECT_EQ(mgr.SearchFile("/x", plugin, nullptr, nullptr), 1);
    EXPECT_EQ(mgr.SearchMatchFile("/x", plugin, nullptr, nullptr), 1);
    EXPECT_EQ(mgr.SearchEvent("/x", plugin, nullptr, nullptr), 1);
  }
  int error = 7;
  EXPECT_EQ(mgr.OpenRecording("libfenu_a.so", "/x", 0, nullptr, 0, 0, &error), nullptr);
  // The bare plug-in was found, so the error is set to 1, unlike an unknown name, which leaves it
  // as it was.
  EXPECT_EQ(error, 1);

  // The walk passes the bare plug-in and opens through the partial one,
  // whose recording then answers 1 to everything it cannot forward.
  std::unique_ptr<CFenu> fenu = mgr.OpenRecording(nullptr, "/x", 0, nullptr, 0, 0, &error);
  ASSERT_NE(fenu, nullptr);
  FrameRecord frame{}, info{};
  EXPECT_EQ(fenu->ReadFrame(&frame, &info), 1);
  EXPECT_EQ(fenu->SeekBegin(), 1);
  EXPECT_EQ(fenu->SeekIFrame(0), 1);
  EXPECT_EQ(fenu->SeekIFrameAndGetPts(0), 1u);
  FileInfo fileInfo{};
  EXPECT_EQ(fenu->GetFileInfo(&fileInfo), 1);
  // These three answer 0 when unbound, so the caller sees no first time stamp, no watermark and no
  // successful verification rather than a 1 that could pass for a real value.
  EXPECT_EQ(fenu->GetFirstPts(), 0u);
  EXPECT_EQ(fenu->HasWatermark(), 0);
  EXPECT_EQ(fenu->VerifyWatermark(reinterpret_cast<const uint8_t*>("abcd"), 4), 0);
  int codec = -1, variant = -1, bytes = -1;
  EXPECT_EQ(fenu->GetWaveFormat(nullptr, &bytes, &codec, &variant), 1);
}

// The build gives its libraries mode 0755 whatever its umask, so that a
// build under umask 002 still loads its plug-ins.
TEST(FenuMgrReal, BuiltLibrariesAreWritableByTheirOwnerOnly) {
  std::vector<fs::path> libraries;
  for (const char* name : {"libkamu.so", "libvexo.so", "libfenu_qelt.so", "libfenu_ulko.so",
                           "libfenu_asfavi.so", "libfenu_krel.so"})
    libraries.push_back(fs::path(TARNVIEW_BIN_DIR) / name);
  for (const fs::directory_entry& entry : fs::directory_iterator(ENGINE_TEST_PLUGIN_DIR))
    if (entry.path().extension() == ".so") libraries.push_back(entry.path());
  // Six libraries are named above and the tests install five variants, so fewer than 11 means the
  // folder scan missed some.
  ASSERT_GE(libraries.size(), 11u);
  for (const fs::path& library : libraries) {
    struct stat st {};
    // lstat describes the entry itself, so a link to a library with the right mode would not pass
    // for the library.
    ASSERT_EQ(lstat(library.c_str(), &st), 0) << library;
    // The mask keeps the set-user, set-group and sticky bits too, so none of them may be set.
    EXPECT_EQ(st.st_mode & 07777, 0755u) << library;
  }
}

TEST(FenuMgrReal, ProgramFolderPluginsLoad) {
  const std::string bin = std::string(TARNVIEW_BIN_DIR) + "/";
  const std::vector<std::string> expected = {"libfenu_qelt.so", "libfenu_ulko.so"};
  for (const std::string& name : expected) {
    // The real plug-ins are optional in a build, so their absence skips the test instead of
    // failing it.
    if (!fs::exists(bin + name)) GTEST_SKIP() << name << " is not built";
  }
  CFenuMgr mgr;
  mgr.LoadPluginsFrom(bin);
  // A lower bound, because the folder may hold further plug-ins.
  EXPECT_GE(mgr.Count(), 2);
  for (const std::string& plugin : expected) {
    // A loaded plug-in is asked and sets the error; an unknown name leaves it.
    int error = 7;
    EXPECT_EQ(
        mgr.OpenRecording(plugin.c_str(), "/nonexistent-folder/x.264", 0, nullptr, 0, 0, &error),
        nullptr);
    EXPECT_EQ(error, 1) << plugin;
  }
  char name[kPluginFileNameSize] = "untouched";
  EXPECT_EQ(mgr.CheckFileName("/nonexistent-folder/readme.txt", name), 1);
  EXPECT_STREQ(name, "untouched");
}

}  // namespace
