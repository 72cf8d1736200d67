#!/usr/bin/env python3
"""High-rate playback: whole recordings at rate 0, the sides taking turns.

    bench/high_rate_bench.py BUILD [BUILD...] [--rounds N] [--media DIR]
                             [--seconds S] [--sizes 1920x1080,3840x2160]

BUILD is a Release build folder (bench/bench_play_case and
bin/tarnview-make-medium in it). The first BUILD makes the media and takes
each channel's H.264 stream out of it, so it must read every frame.

Media: realistic content at 25 fps, one and four ".grec" channels of each
size. Each case plays the whole group from the start to its end into cells
of a full-screen 1920x1080 video page (one cell of 1600x900, four of
800x450): pictures presented a second of the recording per channel, and CPU
per channel-second, opening included, against "ffmpeg -threads 1" decoding
the same whole stream. Medians over the rounds, with the machine's load
(the one-minute load average) at each round, are printed as a Markdown
table.
"""
import argparse
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_bench import case_tool, cli_cpu, recordings_and_streams, run, values  # noqa: E402

FPS = 25
CELLS = {1: "1600x900", 4: "800x450"}


def make_media(build, root, sizes, seconds):
    media = {}
    for size in sizes:
        for channels in CELLS:
            folder = os.path.join(root, f"{size}-{channels}")
            if not os.path.isdir(folder):
                run([os.path.join(build, "bin", "tarnview-make-medium"), "--out", folder,
                     "--channels", str(channels), "--seconds", str(seconds), "--periods", "1",
                     "--size", size, "--fps", str(FPS), "--formats", "grec",
                     "--picture", "realistic"])
            media[(size, channels)] = recordings_and_streams(build, folder)
    return media


def load():
    return os.getloadavg()[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--media", help="folder that keeps the media between runs")
    parser.add_argument("--seconds", type=int, default=8)
    parser.add_argument("--sizes", default="1920x1080,3840x2160")
    args = parser.parse_args()
    root = args.media or tempfile.mkdtemp(prefix="high-rate-bench-")
    os.makedirs(root, exist_ok=True)
    builds = [os.path.abspath(b) for b in args.builds]
    media = make_media(builds[0], root, args.sizes.split(","), args.seconds)
    results = {}  # (case, side) -> list of dicts
    loads = []

    def record(case, side, value):
        results.setdefault((case, side), []).append(value)
        print(f"{case:16} {side:12} {value}", file=sys.stderr)

    for rnd in range(args.rounds):
        loads.append(load())
        order = builds if rnd % 2 == 0 else builds[::-1]
        sides = order + ["cli"] if rnd % 2 == 0 else ["cli"] + order
        for (size, channels), (grecs, streams) in media.items():
            case = f"{size} x{channels}"
            for side in sides:
                if side == "cli":
                    cpu = sum(cli_cpu(s, 1 << 30) for s in streams)
                    record(case, side, {"cpu_ms_per_ch_s": cpu * 1000 / (channels * args.seconds)})
                else:
                    record(case, side, values(run([case_tool(side), "whole", CELLS[channels]]
                                                  + grecs)))

    def med(case, side, key):
        return statistics.median(r[key] for r in results[(case, side)])

    names = [os.path.basename(b) for b in builds]
    if len(set(names)) < len(names):  # build-rel of two checkouts
        names = [os.path.join(*b.split(os.sep)[-2:]) for b in builds]
    print(f"\nMedians of {args.rounds} rounds; load at each round "
          f"{', '.join(f'{x:.1f}' for x in loads)}; media in {root}\n")
    print("| case | " + " | ".join(names) + " | ffmpeg -threads 1 |")
    print("|---|" + "---|" * (len(names) + 1))
    for (size, channels) in media:
        case = f"{size} x{channels}"
        cells = []
        for b in builds:
            ratios = [o["cpu_ms_per_ch_s"] / c["cpu_ms_per_ch_s"]
                      for o, c in zip(results[(case, b)], results[(case, "cli")])]
            cells.append(f"{med(case, b, 'presented_per_s'):.2f} pictures/s per channel; "
                         f"{med(case, b, 'cpu_ms_per_ch_s'):.0f} ms/ch-s, "
                         f"ratio {statistics.median(ratios):.2f}")
        print(f"| {size}, {channels} channel(s) into {CELLS[channels]} | " + " | ".join(cells)
              + f" | {med(case, 'cli', 'cpu_ms_per_ch_s'):.0f} ms/ch-s |")


if __name__ == "__main__":
    main()
