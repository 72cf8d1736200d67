// Snapshots saved in the format their name says, logged only when written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QImageReader>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/core/sqlite_db.h"
#include "app/export/snapshot_file.h"
#include "app/export/tests/export_test_support.h"
#include "app/playback/kamuer.h"
#include "app/playback/tests/engine_group.h"
#include "app/ui/ui_text.h"

namespace fs = std::filesystem;

namespace {

std::string Sqlite(const std::string& db, const std::string& query) {
  return RunCommand("sqlite3 '" + db + "' \"" + query + "\"");
}

// The process's umask for the object's lifetime.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
  ~ScopedUmask() { umask(old_); }

 private:
  const mode_t old_;
};

// Either format gets the mode of any new file of the user's, 0666 less the
// umask, not the private mode of the taken picture.
TEST(Snapshot, WrittenAsItsNameSaysAndLoggedOnlyWhenWritten) {
  const ScopedUmask mask(027);
  const std::string home = std::getenv("HOME");
  CSqliteDB* log = CSqliteDB::GetInstance();
  log->Open(home + "/snapshot-log.db");
  log->CreateTable();
  const std::string db = log->GetPath();
  log->Execute("delete from userlog");

  const std::vector<std::string> paths = GroupPaths(Groups().plain, "264");
  CCellWindows cells(paths.size());
  CKamuer player;
  char plugin[48] = {};
  _KAMU_CheckFileName(paths[0].c_str(), plugin);
  player.SetPluginName(plugin);
  ASSERT_EQ(player.OpenFile(paths, cells.Channels(), cells.Handles(), false), 0);
  ASSERT_TRUE(player.Play());
  const std::string probe = home + "/probe.bmp";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return player.CaptureBmp(probe, 0) && player.CaptureBmp(probe, 1); }, 20000));

  const MessageAnswers messages;
  const struct {
    std::string name;
    int channel;
    const char* format;  // as the picture reader finds it; empty: no file
  } cases[] = {
      {home + "/shot.jpg", 1, "jpeg"},  {home + "/shot.JPEG", 0, "jpeg"},
      {home + "/shot.BMP", 1, "bmp"},   {home + "/no-extension", 0, "jpeg"},
      {home + "/gone/shot.jpg", 0, ""},  // the folder does not exist
      {home + "/shot-9.jpg", 9, ""},     // no such channel
  };
  int written = 0;
  for (const auto& c : cases) {
    const bool expected = *c.format != 0;
    const std::string picture = TakeSnapshot(player, c.channel);
    EXPECT_EQ(!picture.empty() && SaveSnapshot(picture, c.name, paths[0]), expected) << c.name;
    if (!picture.empty()) fs::remove(picture);
    written += expected;
    EXPECT_EQ(fs::exists(c.name), expected) << c.name;
    if (!expected) continue;
    QImageReader reader(QString::fromStdString(c.name));
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format().toStdString(), c.format) << c.name;
    EXPECT_EQ(reader.size(), QSize(176, 144)) << c.name;
    struct stat st {};
    ASSERT_EQ(stat(c.name.c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 0777, 0640u) << c.name;
  }
  EXPECT_EQ(messages.Texts(), (QStringList{UiText(64201), UiText(64201)}));
  EXPECT_EQ(Sqlite(db, "select count(*) from userlog where operation = 21 and description = '" +
                           paths[0] + "'"),
            std::to_string(written));
  EXPECT_EQ(Sqlite(db, "select count(*) from userlog"), std::to_string(written));
  player.CloseFile();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file the user agreed to replace stays whole until the new one is: a
// write that fails (here at a file-size limit) leaves it, and a link in its
// place is neither followed nor replaced.
TEST(Snapshot, AFailedWriteKeepsTheOldFileAndALinkIsRefused) {
  const std::string home = std::getenv("HOME");
  const std::string picture = home + "/taken.bmp";
  // Noise: its JPEG too is larger than the limit below.
  QImage taken(176, 144, QImage::Format_RGB32);
  for (int y = 0; y < taken.height(); ++y)
    for (int x = 0; x < taken.width(); ++x)
      taken.setPixel(x, y, (x * 7919u + y * 104729u) * 2654435761u);
  ASSERT_TRUE(taken.save(QString::fromStdString(picture), "BMP"));
  const std::string before(1000, 'k');
  const std::string other = home + "/other.txt";
  const MessageAnswers messages;
  for (const char* name : {"/kept.bmp", "/kept.jpg"}) {
    const std::string path = home + name;
    std::ofstream(path, std::ios::binary) << before;
    // Smaller than either picture: the write stops with EFBIG.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const rlimit small{2000, old.rlim_max};
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = SaveSnapshot(picture, path, "x");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(saved) << name;
    EXPECT_EQ(ReadAll(path), before) << name;

    std::ofstream(other, std::ios::binary) << before;
    fs::remove(path);
    fs::create_symlink(other, path);
    EXPECT_FALSE(SaveSnapshot(picture, path, "x")) << name;
    EXPECT_TRUE(fs::is_symlink(path)) << name;
    EXPECT_EQ(ReadAll(other), before) << name;
    fs::remove(path);
  }
  EXPECT_EQ(messages.Texts().size(), 4);
  // Nothing is left beside them.
  for (const auto& entry : fs::directory_iterator(home))
    EXPECT_EQ(entry.path().string().find("kept."), std::string::npos) << entry.path();
}

}  // namespace
