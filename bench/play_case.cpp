// One playback measurement in a process of its own, for bench/play_bench.py,
// which runs the cases of both sides interleaved. Every case prints one line
// of name=value pairs. Cells are 352 x 288 unless given; sound is off while
// playing, so that only video is set against the CLI's decoding.
//
//   bench_play_case extract GREC OUT.264   the channel's H.264 stream
//   bench_play_case play FROM_MS TO_MS WIDTHxHEIGHT GREC...
//       rate 0 into cells of that size: CPU from opening until the clock
//       reaches FROM_MS (open_*), then per channel-second of media from
//       FROM_MS to TO_MS (steady_*); the rise of the peak resident size over
//       the loaded program, per channel (peak_mb_per_ch)
//   bench_play_case decode FROM_MS TO_MS GREC...
//       the decoding alone of the same frames through the engine's decoder:
//       CPU per channel-second of media from FROM_MS to TO_MS, with the
//       channels decoded one after the other back to back (alone_*), and all
//       at once, each on a thread of its own, in the reader's bursts at the
//       frames' time (paced_*), as the program decodes while it plays
//   bench_play_case paused|ended GREC...   idle CPU in percent of one core
//       and wake-ups a second, the first channel heard
//   bench_play_case rate RATE GREC...      pictures presented a second and
//       CPU while playing from the start at RATE
//   bench_play_case whole WIDTHxHEIGHT GREC...
//       rate 0 from the start to the group's end into cells of that size:
//       pictures presented a second of the recording per channel, and CPU per
//       channel-second, opening included
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "bench/play_support.h"
#include "engine/player.h"
#include "engine/vdec_his.h"

namespace {

using bench::CpuSeconds;
using bench::Group;
using bench::SleepMs;

constexpr int kCellWidth = 352;
constexpr int kCellHeight = 288;
constexpr int kTimeoutMs = 120000;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Fail(const char* what) {
  std::fprintf(stderr, "bench_play_case: %s\n", what);
  return 1;
}

int Play(int fromMs, int toMs, int cellWidth, int cellHeight,
         const std::vector<std::string>& paths) {
  const long baseKb = bench::StatusKb("VmRSS:");
  const double cpu0 = CpuSeconds();
  Group group(paths, cellWidth, cellHeight);
  if (!group.opened()) return Fail("the group did not open");
  _KAMU_Play(group.play());
  if (!group.WaitForClock(fromMs, kTimeoutMs)) return Fail("the clock did not reach FROM_MS");
  const double cpu1 = CpuSeconds();
  const int clock1 = group.ClockMs();
  if (!group.WaitForClock(toMs, kTimeoutMs)) return Fail("the clock did not reach TO_MS");
  const double cpu2 = CpuSeconds();
  const int clock2 = group.ClockMs();
  const double channelSeconds = paths.size() * (clock2 - clock1) / 1000.0;
  std::printf(
      "channels=%zu open_cpu_s=%.3f steady_media_s=%.3f cpu_ms_per_ch_s=%.2f "
      "peak_mb_per_ch=%.2f\n",
      paths.size(), cpu1 - cpu0, (clock2 - clock1) / 1000.0, (cpu2 - cpu1) * 1000 / channelSeconds,
      (bench::StatusKb("VmHWM:") - baseKb) / 1024.0 / paths.size());
  return 0;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// This thread's CPU decoding the channel's frames before toMs, counted from
// fromMs; -1 without a decoder. The frames before fromMs are decoded back to
// back. From there, when paced, each burst of the reader's size starts at its
// first frame's time, as the reader decodes a burst once its first picture is
// due.
double DecodeCpuSeconds(const std::vector<bench::VideoFrame>& frames, int fromMs, int toMs,
                        bool paced) {
  CVDECHis decoder;
  if (frames.empty() || decoder.Open() == 0) return -1;
  const uint64_t from = frames.front().timeStamp + fromMs * 1000ull;
  const uint64_t to = frames.front().timeStamp + toMs * 1000ull;
  const auto start = std::chrono::steady_clock::now();
  double cpu0 = -1;
  int inBurst = 0;
  for (const bench::VideoFrame& frame : frames) {
    if (frame.timeStamp >= to) break;
    const bool counted = frame.timeStamp >= from;
    if (counted && cpu0 < 0) cpu0 = ThreadCpuSeconds();
    if (counted && paced && inBurst == 0) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(frame.timeStamp - from));
    }
    decoder.DecodeAhead(frame.type, CPacket::CopyOf(frame.bytes.data(), frame.bytes.size()),
                        frame.timeStamp);
    if (++inBurst == CPlayer::kBurstPictures || !counted) {
      while (decoder.ShowAhead()) {
      }
      inBurst = 0;
    }
  }
  while (decoder.ShowAhead()) {
  }
  return ThreadCpuSeconds() - cpu0;
}

int Decode(int fromMs, int toMs, const std::vector<std::string>& paths) {
  std::vector<std::vector<bench::VideoFrame>> channels;
  for (const std::string& path : paths) channels.push_back(bench::ReadVideoFrames(path));
  std::vector<double> alone, paced(channels.size());
  for (const auto& frames : channels)
    alone.push_back(DecodeCpuSeconds(frames, fromMs, toMs, false));
  {
    std::vector<std::jthread> threads;
    for (size_t i = 0; i < channels.size(); ++i) {
      threads.emplace_back(
          [&, i] { paced[i] = DecodeCpuSeconds(channels[i], fromMs, toMs, true); });
    }
  }
  const auto failed = [](double seconds) { return seconds < 0; };
  if (std::any_of(alone.begin(), alone.end(), failed) ||
      std::any_of(paced.begin(), paced.end(), failed)) {
    return Fail("a channel could not be decoded");
  }
  const double channelSeconds = paths.size() * (toMs - fromMs) / 1000.0;
  std::printf("channels=%zu alone_ms_per_ch_s=%.2f paced_ms_per_ch_s=%.2f burst=%d\n", paths.size(),
              std::accumulate(alone.begin(), alone.end(), 0.0) * 1000 / channelSeconds,
              std::accumulate(paced.begin(), paced.end(), 0.0) * 1000 / channelSeconds,
              CPlayer::kBurstPictures);
  return 0;
}

// CPU over five seconds of a group paused after a second of play, or held
// at its end after playing its last two seconds.
int Idle(bool paused, const std::vector<std::string>& paths) {
  // No sound device is needed to hear a channel.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Group group(paths, kCellWidth, kCellHeight);
  if (!group.opened()) return Fail("the group did not open");
  _KAMU_PlaySound(group.play(), 0);
  _KAMU_Play(group.play());
  if (paused) {
    SleepMs(1000);
    _KAMU_Pause(group.play(), 1);
  } else {
    int lengthMs = 0;
    FileInfo info{};
    if (_KAMU_GetFileInfo(group.play(), &info) == 0) lengthMs = static_cast<int>(info.durationMs);
    _KAMU_SetPlayTime(group.play(), std::max(0, lengthMs - 2000));
    if (!group.WaitForEnd(kTimeoutMs)) return Fail("the group did not end");
  }
  SleepMs(500);
  const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
  const long switches0 = bench::ContextSwitches();
  SleepMs(5000);
  const double wall = WallSeconds() - wall0;
  // Less the one of this thread's own sleep.
  const double wakeups = (bench::ContextSwitches() - switches0 - 1) / wall;
  std::printf("state=%s cpu_percent=%.4f wakeups_per_s=%.1f\n", paused ? "paused" : "ended",
              (CpuSeconds() - cpu0) / wall * 100, wakeups);
  return 0;
}

// Pictures presented a second over 1.5 s after a settling 0.3 s.
int Rate(int rate, const std::vector<std::string>& paths) {
  Group group(paths, kCellWidth, kCellHeight);
  if (!group.opened()) return Fail("the group did not open");
  _KAMU_Play(group.play());
  _KAMU_SetPlayRate(group.play(), rate);
  _KAMU_SetPlayTime(group.play(), 0);
  SleepMs(300);
  const int shown0 = group.Presented(), clock0 = group.ClockMs();
  const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
  SleepMs(1500);
  const double wall = WallSeconds() - wall0;
  if (group.ended()) return Fail("the group ended while measured: the medium is too short");
  std::printf("rate=%d presented_per_s=%.1f per_channel_per_s=%.1f cpu_percent=%.1f clock_x=%.2f\n",
              rate, (group.Presented() - shown0) / wall,
              (group.Presented() - shown0) / wall / paths.size(),
              (CpuSeconds() - cpu0) / wall * 100, (group.ClockMs() - clock0) / 1000.0 / wall);
  return 0;
}

// The whole group at rate 0: every picture a reader loses lowers
// presented_per_s below the recording's frame rate.
int Whole(int cellWidth, int cellHeight, const std::vector<std::string>& paths) {
  const double cpu0 = CpuSeconds();
  Group group(paths, cellWidth, cellHeight);
  if (!group.opened()) return Fail("the group did not open");
  FileInfo info{};
  if (_KAMU_GetFileInfo(group.play(), &info) != 0 || info.durationMs == 0) {
    return Fail("the group has no length");
  }
  _KAMU_Play(group.play());
  if (!group.WaitForEnd(kTimeoutMs)) return Fail("the group did not end");
  const double cpu = CpuSeconds() - cpu0;
  const double seconds = info.durationMs / 1000.0;
  const double channelSeconds = paths.size() * seconds;
  std::printf("channels=%zu media_s=%.3f presented=%d presented_per_s=%.2f cpu_ms_per_ch_s=%.2f\n",
              paths.size(), seconds, group.Presented(), group.Presented() / channelSeconds,
              cpu * 1000 / channelSeconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: see bench/play_case.cpp");
  bench::Setup(TARNVIEW_BIN_DIR);
  const std::string mode = argv[1];
  if (mode == "extract" && argc == 4) return bench::ExtractStream(argv[2], argv[3]) ? 0 : 1;
  int width = 0, height = 0;
  if (mode == "play" && argc > 5 && std::sscanf(argv[4], "%dx%d", &width, &height) == 2) {
    return Play(std::atoi(argv[2]), std::atoi(argv[3]), width, height,
                std::vector<std::string>(argv + 5, argv + argc));
  }
  if (mode == "whole" && argc > 3 && std::sscanf(argv[2], "%dx%d", &width, &height) == 2) {
    return Whole(width, height, std::vector<std::string>(argv + 3, argv + argc));
  }
  if (mode == "decode" && argc > 4) {
    return Decode(std::atoi(argv[2]), std::atoi(argv[3]),
                  std::vector<std::string>(argv + 4, argv + argc));
  }
  if (mode == "paused" || mode == "ended") {
    return Idle(mode == "paused", std::vector<std::string>(argv + 2, argv + argc));
  }
  if (mode == "rate" && argc > 3) {
    return Rate(std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
  }
  return Fail("usage: see bench/play_case.cpp");
}
