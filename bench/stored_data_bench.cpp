// Stored data: the operate-log import of a large genuine file, and loading
// many user accounts from the key store. The peak resident memory of the
// process is reported with each run; every benchmark runs in a process of
// its own (--benchmark_filter) to keep that figure its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "app/browser/operate_log_import.h"
#include "app/core/sqlite_db.h"
#include "app/core/user_mgr.h"
#include "platform/core/key_store.h"

namespace {

namespace fs = std::filesystem;

std::string BenchFolder() {
  static const std::string folder = [] {
    std::string pattern = (fs::temp_directory_path() / "stored-data-bench-XXXXXX").string();
    return std::string(mkdtemp(pattern.data())) + "/";
  }();
  return folder;
}

// Runs a script through the sqlite3 tool, so that the benchmark's own
// process holds none of the setup's memory.
void Sqlite(const std::string& database, const std::string& sql) {
  const std::string script = database + ".sql";
  std::ofstream(script) << sql << "\n";
  const std::string command = "sqlite3 -batch '" + database + "' < '" + script + "'";
  if (std::system(command.c_str()) != 0) std::abort();
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// An operate log as the program writes it: rows of every kind, a third
// with a file path as description.
std::string GenuineLog(int rows) {
  const std::string path = BenchFolder() + "source-" + std::to_string(rows) + ".db";
  if (fs::exists(path)) return path;
  Sqlite(path, std::string(CSqliteDB::kCreateStatement) +
                   ";\nwith recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                   std::to_string(rows) +
                   ")\ninsert into userlog(username, operation, updatetime, description) "
                   "select 'user' || (i % 20), i % 56, "
                   "datetime(1600000000 + i * 7, 'unixepoch'), "
                   "case when i % 3 = 0 then '/media/recorder/2024-05-01/ch' || (i % 8) || "
                   "'/rec_' || i || '.avi' end from n;");
  return path;
}

void BM_ImportOperateLog(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string source = GenuineLog(rows);
  const std::string target = BenchFolder() + "data.db";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(target);
    Sqlite(target, std::string(CSqliteDB::kCreateStatement) + ";");
    state.ResumeTiming();
    int imported = 0;
    if (ImportOperateLog(source, target, &imported) != ImportResult::kImported ||
        imported != rows)
      state.SkipWithError("import failed");
  }
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ImportOperateLog)->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import as the log page runs it: on a worker that posts its progress
// to the GUI thread, whose event loop meanwhile runs a 10 ms timer. The
// longest time the loop went without turning is max_gui_gap_ms.
void BM_ImportBesideTheGuiThread(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  const int rows = static_cast<int>(state.range(0));
  const std::string source = GenuineLog(rows);
  const std::string target = BenchFolder() + "data.db";
  qint64 longest = 0;
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(target);
    Sqlite(target, std::string(CSqliteDB::kCreateStatement) + ";");
    state.ResumeTiming();
    std::atomic<bool> done{false};
    std::thread worker([&] {
      ImportOperateLog(source, target, nullptr, [&](int percent) {
        QMetaObject::invokeMethod(&application, [&shown, percent] { shown = percent; });
        return true;
      });
      done = true;
    });
    QElapsedTimer since;
    since.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longest = std::max(longest, since.restart());
      if (done) application.quit();
    });
    tick.start(10);
    application.exec();
    worker.join();
    QCoreApplication::sendPostedEvents();
  }
  state.counters["max_gui_gap_ms"] = static_cast<double>(longest);
}
BENCHMARK(BM_ImportBesideTheGuiThread)->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The accounts as the key store keeps them, written straight into its file.
std::string UserStore(int users) {
  const std::string folder = BenchFolder() + "registry-" + std::to_string(users);
  platform::KeyStore store(folder);
  if (fs::exists(store.HivePath(platform::Hive::kLocalMachine))) return folder;
  fs::create_directories(folder);
  std::ofstream file(store.HivePath(platform::Hive::kLocalMachine));
  file << "[" << platform::EncodeStoreName("Software\\Brevand") << "]\n";
  // A stored password form of typical length.
  const std::string stored = "s:" + std::string(98, 'h');
  for (int i = 0; i < users; ++i) file << "user" << i << "=" << stored << "\n";
  return folder;
}

void BM_LoadUsers(benchmark::State& state) {
  const int users = static_cast<int>(state.range(0));
  const std::string folder = UserStore(users);
  for (auto _ : state) {
    CUserMgr manager(platform::KeyStore(folder), [] { return std::string(); });
    if (static_cast<int>(manager.GetUsers().size()) != users) state.SkipWithError("users missing");
  }
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_LoadUsers)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
