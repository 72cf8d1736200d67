/*
 * Checks the logger through what it leaves on disk: the number, names, sizes and content of log
 * files. The fixture gives each test its own empty program and log folders below $HOME, so
 * settings and file counts start from nothing. Expected sizes build on a fixed line layout, a
 * 24-character time prefix, the text and "\r\n". The test of the shared instance does without the
 * fixture, because that instance finds its folders itself; it redirects XDG_DATA_HOME for a while
 * and then restores it.
 */
#include "base/logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/profile_file.h"

namespace fs = std::filesystem;

namespace {

class LoggerTest : public testing::Test {
 protected:
  void SetUp() override {
    program_ = std::string(getenv("HOME")) + "/bin/";
    logs_ = std::string(getenv("HOME")) + "/user/Log/";
    fs::remove_all(program_);  // each test starts without settings or logs
    fs::remove_all(logs_);
    fs::create_directories(program_);
  }

  // The second call writes section and key in lower case, so the size tests also show that the
  // logger's lookup ignores case. The return type is void because ASSERT_TRUE returns from the
  // function on failure.
  void Settings(const char* level, const char* size) {
    ASSERT_TRUE(platform::WriteProfileString(program_ + "LOG.INI", "LOG", "LEVEL", level));
    ASSERT_TRUE(platform::WriteProfileString(program_ + "LOG.INI", "log", "size", size));
  }

  std::vector<fs::path> LogFiles() const {
    std::vector<fs::path> files;
    // The log folder does not exist before the first accepted line; that counts as no files.
    if (fs::exists(logs_))
      for (const auto& entry : fs::directory_iterator(logs_)) files.push_back(entry.path());
    // Directory order is unspecified. Names of one module differ only in their times, so sorting
    // by name puts the older file first.
    std::sort(files.begin(), files.end());
    return files;
  }

  std::string program_, logs_;
};

// One fixed moment for the whole run, so files given the same age get exactly the same time.
const fs::file_time_type kNow = fs::file_time_type::clock::now();

// A sparse file of the given size whose last write is minutesAgo before kNow.
void MakeOldFile(const fs::path& path, uint64_t bytes, int minutesAgo) {
  // resize_file needs an existing file. The write time is set last because resizing would change
  // it.
  std::ofstream(path).close();
  fs::resize_file(path, bytes);
  fs::last_write_time(path, kNow - std::chrono::minutes(minutesAgo));
}

}  // namespace

TEST_F(LoggerTest, Settings) {
  {
    CLogger logger(program_, logs_);  // no LOG.INI
    EXPECT_EQ(logger.GetLevel(), 2);
    EXPECT_EQ(logger.GetSizeLimit(), 5);
  }
  struct Case {
    const char* size;
    // Both ends of the range, 6 and 1024, are accepted; the other values fall back to 5.
    int limit;
  } cases[] = {{"3", 5}, {"2000", 5}, {"6", 6}, {"1024", 1024}, {"abc", 5}, {"", 5}};
  for (const Case& c : cases) {
    Settings("4", c.size);
    CLogger logger(program_, logs_);
    EXPECT_EQ(logger.GetSizeLimit(), c.limit) << c.size;
    EXPECT_EQ(logger.GetLevel(), 4);
  }
}

TEST_F(LoggerTest, LowLevelLineTouchesNothing) {
  CLogger logger(program_, logs_);
  // Level 1 is below the default of 2. Not even the folder may appear, since an accepted line is
  // what opens the file.
  logger.Write(1, "dropped");
  logger.WriteFormat(1, "%s", "dropped");
  EXPECT_FALSE(fs::exists(logs_));
  logger.SetModuleName("libfenu_krel");
  logger.WriteFormat(2, "value %d", 42);
  logger.Write(3, "second");
  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  // libfenu_krel----yyyy-mm-dd hh-mm-ss----yyyy-mm-dd hh-mm-ss.log, both times equal.
  ASSERT_EQ(name.size(), std::string("libfenu_krel----").size() + 19 + 4 + 19 + 4);
  EXPECT_EQ(name.substr(0, 16), "libfenu_krel----");
  // The name and its dashes take 16 characters, the first time 19 and the next dashes 4, so the
  // second time starts at 39.
  EXPECT_EQ(name.substr(16, 19), name.substr(39, 19));
  // Position 29 is 13 characters into the time, just after the hour.
  EXPECT_EQ(name.substr(29, 1), "-");  // ':' replaced
  std::ifstream in(files[0], std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two prefixes of 24 and texts of 10 and 8 characters, line ends included, make 66 bytes.
  ASSERT_EQ(content.size(), 2 * 24 + std::string("value 42\r\nsecond\r\n").size());
  EXPECT_EQ(content.substr(10, 3), "   ");
  EXPECT_EQ(content.substr(21, 13), "   value 42\r\n");
}

TEST_F(LoggerTest, LongLineIsCutButEnded) {
  CLogger logger(program_, logs_);
  logger.Write(5, std::string(20000, 'x').c_str());
  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  // The prefix, 10213 of the 20000 characters and the line end add up to 10239.
  EXPECT_EQ(fs::file_size(files[0]), CLogger::kLineChars - 1);
}

TEST_F(LoggerTest, RollsAfterOneMebibyte) {
  CLogger logger(program_, logs_);
  logger.SetModuleName("libkamu");
  const std::string chunk(8000, 'y');
  // Each line takes 24 + 8000 + 2 = 8026 bytes, so the 131st passes the mark with 1051406. The
  // bound of 200 ends the loop should the file not grow.
  for (int i = 0; i < 200 && (LogFiles().empty() || fs::file_size(LogFiles()[0]) <= CLogger::kRollBytes); ++i)
    logger.Write(2, chunk.c_str());
  // Passing the mark does not roll the file by itself; the next line does.
  ASSERT_EQ(LogFiles().size(), 1u);
  // File names carry the start second: let it change.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  logger.Write(2, "next");
  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_GT(fs::file_size(files[0]), CLogger::kRollBytes);
  EXPECT_EQ(fs::file_size(files[1]), 24u + 6u);
}

TEST_F(LoggerTest, TrimKeepsFolderBelowLimit) {
  fs::create_directories(logs_);
  for (int i = 0; i < 7; ++i)  // 7 MiB, file 0 the oldest
    MakeOldFile(logs_ + "f" + std::to_string(i) + ".log", 1048576, 70 - i * 10);
  // A subfolder must be neither listed nor deleted.
  fs::create_directories(logs_ + "sub");
  std::vector<LogFileEntry> list;
  uint64_t total = 0;
  ASSERT_TRUE(ListLogFiles(logs_, list, total));
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(total, 7u * 1048576u);
  EXPECT_EQ(fs::path(list.front().path).filename(), "f0.log");

  TrimLogFolder(logs_, 5);
  ASSERT_TRUE(ListLogFiles(logs_, list, total));
  EXPECT_EQ(total, 4u * 1048576u);  // 5 MiB is not below the limit: a third file goes
  EXPECT_EQ(fs::path(list.front().path).filename(), "f3.log");
  EXPECT_TRUE(fs::is_directory(logs_ + "sub"));
}

TEST_F(LoggerTest, ListOrdersByTimeThenListing) {
  fs::create_directories(logs_);
  MakeOldFile(logs_ + "b.log", 10, 5);
  // Written before a.log but with the same time, to tell listing order from order of creation.
  MakeOldFile(logs_ + "a.log", 20, 5);
  MakeOldFile(logs_ + "c.log", 30, 60);
  std::vector<LogFileEntry> list;
  uint64_t total = 0;
  ASSERT_TRUE(ListLogFiles(logs_, list, total));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(fs::path(list[0].path).filename(), "c.log");
  EXPECT_EQ(fs::path(list[1].path).filename(), "a.log");
  EXPECT_EQ(fs::path(list[2].path).filename(), "b.log");
  EXPECT_EQ(total, 60u);
  EXPECT_FALSE(ListLogFiles(logs_ + "none/", list, total));
}

// A library's instance is made when the library is loaded, before its
// program may point the user's folders elsewhere: the folder is the one of
// the first line.
TEST(LoggerInstance, OnePerModuleInTheUsersFolderOfItsFirstLine) {
  CLogger* logger = CLogger::GetInstance();
  EXPECT_EQ(CLogger::GetInstance(), logger);
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string data = getenv("XDG_DATA_HOME");
  const std::string later = std::string(getenv("HOME")) + "/later-data";
  setenv("XDG_DATA_HOME", later.c_str(), 1);
  logger->SetModuleName("libfenu_qelt");
  logger->Write(2, "hello");
  // Freed before the variable is restored, so a later GetInstance starts afresh and looks up its
  // folder again.
  CLogger::FreeInstance();
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  EXPECT_TRUE(fs::exists(later + "/tarnview/Log"));
}

TEST_F(LoggerTest, ThreadsWriteWholeLines) {
  CLogger logger(program_, logs_);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&logger, t] {
      // The padded number keeps each text at 17 characters, so lines mixed by two threads would
      // show up as a wrong length.
      for (int i = 0; i < 200; ++i) logger.WriteFormat(2, "writer %d line %03d", t, i);
    });
  for (std::thread& writer : writers) writer.join();
  logger.Close();
  const auto files = LogFiles();
  // 800 lines of 43 bytes are 34400, far below the rolling mark, so one file must hold them all.
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0], std::ios::binary);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.size(), 24u + 17u + 1u) << line;  // prefix, text, '\r'
    ++lines;
  }
  EXPECT_EQ(lines, 800);
}
