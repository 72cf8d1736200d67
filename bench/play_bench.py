#!/usr/bin/env python3
"""Playback benchmarks, one process per case, the sides taking turns.

    bench/play_bench.py BUILD [BUILD...] [--rounds N] [--media DIR] [--counts 4,9]

BUILD is a Release build folder (bench/bench_play_case and
bin/tarnview-make-medium in it). Given two or more, their runs take turns as
well, so that figures before and after a change meet the same load.

Media: 704x576 at 25 fps, 30 s, 4 and 9 channels, of realistic content
(--picture realistic, near 2 Mbit/s) and of the test picture. Cases:
- play: rate 0 into 352x288 cells (the exact half) and, for realistic
  content, into 440x226 ones (a cell of the video page), steady state from
  4 s to 16 s of media, against
  "ffmpeg -threads 1" decoding the same frames (frames 100-399 of each
  stream: the CPU of decoding 400 frames less that of decoding 100, each
  in a process of its own); opening is reported apart.
- paused / ended: CPU and wake-ups of a 4-channel group paused, or held at
  its end, one channel heard.
- rate 6: pictures presented a second and CPU, 4 channels.
Peak memory per channel comes from the play cases (each a fresh process).
Medians over the rounds are printed as a Markdown table.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

SECONDS = 30
HALF_CELL, PAGE_CELL = "352x288", "440x226"
FROM_MS, TO_MS = 4000, 16000
FPS = 25


def run(args):
    out = subprocess.run(args, check=True, capture_output=True, text=True)
    return out.stdout + out.stderr


def values(line):
    return {k: float(v) if re.fullmatch(r"-?[0-9.]+", v) else v
            for k, v in re.findall(r"(\w+)=(\S+)", line)}


def make_media(build, root, counts):
    media = {}
    for content in ("realistic", "test"):
        for channels in counts:
            folder = os.path.join(root, f"{content}-{channels}")
            if not os.path.isdir(folder):
                run([os.path.join(build, "bin", "tarnview-make-medium"), "--out", folder,
                     "--channels", str(channels), "--seconds", str(SECONDS), "--periods", "1",
                     "--size", "704x576", "--formats", "grec", "--picture", content])
            media[(content, channels)] = recordings_and_streams(build, folder)
    return media


def recordings_and_streams(build, folder):
    """The folder's ".grec" recordings and each one's H.264 stream beside
    them, taken out by the build's case tool when not there yet."""
    grecs = sorted(os.path.join(d, f) for d, _, files in os.walk(folder)
                   for f in files if f.endswith(".grec"))
    streams = []
    for i, grec in enumerate(grecs):
        stream = os.path.join(folder, f"stream{i}.264")
        if not os.path.exists(stream):
            run([case_tool(build), "extract", grec, stream])
        streams.append(stream)
    return grecs, streams


def play_cases(media):
    """(content, channels, cell) of each play case."""
    return [(content, channels, cell) for (content, channels) in media
            for cell in ((HALF_CELL, PAGE_CELL) if content == "realistic" else (HALF_CELL,))]


def case_tool(build):
    return os.path.join(build, "bench", "bench_play_case")


def cli_cpu(stream, frames):
    text = run(["ffmpeg", "-hide_banner", "-nostats", "-benchmark", "-threads", "1",
                "-i", stream, "-frames:v", str(frames), "-f", "null", "-"])
    times = re.search(r"utime=([0-9.]+)s stime=([0-9.]+)s", text)
    return float(times.group(1)) + float(times.group(2))


def cli_steady_ms_per_ch_s(streams, repeats=3):
    """The median of repeats: one pass lasts a fraction of a second, and on a
    shared machine its figure alone swings by half."""
    first, last = FROM_MS * FPS // 1000, TO_MS * FPS // 1000
    cpu = statistics.median(sum(cli_cpu(s, last) - cli_cpu(s, first) for s in streams)
                            for _ in range(repeats))
    return cpu * 1000 / (len(streams) * (TO_MS - FROM_MS) / 1000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--media", help="folder that keeps the media between runs")
    parser.add_argument("--counts", default="4,9", help="channel counts of the play cases")
    args = parser.parse_args()
    root = args.media or tempfile.mkdtemp(prefix="play-bench-")
    os.makedirs(root, exist_ok=True)
    media = make_media(args.builds[0], root, [int(n) for n in args.counts.split(",")])
    builds = [os.path.abspath(b) for b in args.builds]
    results = {}  # (case, build or "cli") -> list of dicts

    def record(case, side, value):
        results.setdefault((case, side), []).append(value)
        print(f"{case:24} {os.path.basename(side):12} {value}", file=sys.stderr)

    for rnd in range(args.rounds):
        order = builds if rnd % 2 == 0 else builds[::-1]
        for (content, channels, cell) in play_cases(media):
            grecs, streams = media[(content, channels)]
            case = f"play {content} {channels} {cell}"
            sides = order + ["cli"] if rnd % 2 == 0 else ["cli"] + order
            for side in sides:
                if side == "cli":
                    record(case, side, {"cpu_ms_per_ch_s": cli_steady_ms_per_ch_s(streams)})
                else:
                    record(case, side, values(run([case_tool(side), "play", str(FROM_MS),
                                                   str(TO_MS), cell] + grecs)))
        if ("realistic", 4) not in media:
            continue
        for content in ("realistic", "test"):
            grecs = media[(content, 4)][0]
            for build in order:
                record(f"rate6 {content} 4", build, values(run([case_tool(build), "rate", "6"]
                                                              + grecs)))
        for state in ("paused", "ended"):
            for build in order:
                record(f"{state} 4", build,
                       values(run([case_tool(build), state] + media[("realistic", 4)][0])))

    def med(case, side, key):
        runs = results.get((case, side), [])
        return statistics.median(r[key] for r in runs) if runs else float("nan")

    names = [os.path.basename(b) for b in builds]
    print(f"\nMedians of {args.rounds} rounds; media in {root}\n")
    print("| case | " + " | ".join(f"{n}" for n in names) + " |")
    print("|---|" + "---|" * len(names))
    for (content, channels, cell) in play_cases(media):
        case = f"play {content} {channels} {cell}"
        cli = med(case, "cli", "cpu_ms_per_ch_s")
        cells = []
        for b in builds:
            ours = med(case, b, "cpu_ms_per_ch_s")
            ratios = [o["cpu_ms_per_ch_s"] / c["cpu_ms_per_ch_s"]
                      for o, c in zip(results[(case, b)], results[(case, "cli")])]
            cells.append(f"{ours:.1f} ms/ch-s vs cli {cli:.1f}: ratio {statistics.median(ratios):.2f}"
                         f"; open {med(case, b, 'open_cpu_s'):.2f} s CPU"
                         f"; peak {med(case, b, 'peak_mb_per_ch'):.1f} MB/ch")
        print(f"| play {content} {channels}xD1 into {cell}, rate 0 | " + " | ".join(cells) + " |")
    for content in ("realistic", "test") if ("realistic", 4) in media else ():
        case = f"rate6 {content} 4"
        print(f"| {case}xD1 | " + " | ".join(
            f"{med(case, b, 'presented_per_s'):.0f} pictures/s "
            f"({med(case, b, 'per_channel_per_s'):.0f} per channel), "
            f"CPU {med(case, b, 'cpu_percent'):.0f} % of a core, clock x{med(case, b, 'clock_x'):.1f}"
            for b in builds) + " |")
    for state in ("paused", "ended") if ("realistic", 4) in media else ():
        case = f"{state} 4"
        print(f"| {state} 4xD1 | " + " | ".join(
            f"{med(case, b, 'cpu_percent'):.4f} % of a core, "
            f"{med(case, b, 'wakeups_per_s'):.1f} wake-ups/s" for b in builds) + " |")


if __name__ == "__main__":
    main()
