#!/usr/bin/env python3
"""The whole program playing on its video page, against the ffmpeg CLI.

    bench/video_page_bench.py BUILD [--rounds N] [--media DIR]

BUILD is a Release build folder (bin/tarnview, bin/tarnview-make-medium and
bench/bench_play_case in it). The program runs under xvfb-run on a 1280x720
screen (its window fills it), logs in with xdotool, searches the 4-channel
D1 medium of play_bench.py (realistic content, 30 s) given on its command
line and, on the video page, plays the group picked in the picker strip in the 4-cell layout at
rate 0. Its CPU (utime + stime of the process) from 4 s to 16 s after the
pick is set against "ffmpeg -threads 1" decoding the same frames of the same
streams; what the program spends beyond that is the share outside decoding
(drawing, scaling, sound, the page, charts and map).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_bench  # noqa: E402

CHANNELS = 4
SCREEN = "1280x720"
# The login box's fields, the video page's tab and the first picker item on
# that screen.
USER_FIELD, PASSWORD_FIELD = (670, 307), (670, 343)
VIDEO_TAB, FIRST_ITEM = (560, 25), (955, 110)
LOGIN, PASSWORD = "admin", "418257"


def program_cpu_s(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_program(build, medium):
    """CPU seconds of the program over the steady span, and its pid's life."""
    home = tempfile.mkdtemp(prefix="video-page-bench-")
    script = os.path.join(home, "drive.sh")
    result = os.path.join(home, "cpu")
    with open(script, "w") as f:
        f.write(textwrap.dedent(f"""\
            export HOME={home} XDG_CONFIG_HOME={home}/config XDG_DATA_HOME={home}/data
            export XDG_CACHE_HOME={home}/cache XDG_RUNTIME_DIR={home}/run SDL_AUDIODRIVER=dummy
            mkdir -p $XDG_RUNTIME_DIR && chmod 700 $XDG_RUNTIME_DIR
            {build}/bin/tarnview {medium}/ >/dev/null 2>&1 &
            pid=$!
            sleep 6
            xdotool mousemove {USER_FIELD[0]} {USER_FIELD[1]} click 1 type {LOGIN}
            xdotool mousemove {PASSWORD_FIELD[0]} {PASSWORD_FIELD[1]} click 1 type {PASSWORD}
            xdotool key Return
            sleep 8
            xdotool mousemove {VIDEO_TAB[0]} {VIDEO_TAB[1]} click 1
            sleep 2
            xdotool mousemove {FIRST_ITEM[0]} {FIRST_ITEM[1]} click 1 click --repeat 2 1
            python3 - $pid <<'PY' > {result}
            import sys, time
            sys.path.insert(0, "{os.path.dirname(os.path.abspath(__file__))}")
            from video_page_bench import program_cpu_s
            pid = int(sys.argv[1])
            time.sleep({play_bench.FROM_MS / 1000})
            first = program_cpu_s(pid)
            time.sleep({(play_bench.TO_MS - play_bench.FROM_MS) / 1000})
            print(program_cpu_s(pid) - first)
            PY
            kill $pid
            """))
    subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {SCREEN}x24", "bash", script],
                   check=True, capture_output=True)
    with open(result) as f:
        cpu = float(f.read())
    shutil.rmtree(home, ignore_errors=True)
    return cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--media", help="folder that keeps the media between runs")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    root = args.media or tempfile.mkdtemp(prefix="play-bench-")
    os.makedirs(root, exist_ok=True)
    media = play_bench.make_media(build, root, [CHANNELS])
    grecs, streams = media[("realistic", CHANNELS)]
    # The program searches a folder of its own: beside the recordings lie
    # the extracted streams, which it would find as recordings too.
    medium = os.path.join(root, f"program-{CHANNELS}")
    day = os.path.join(medium, os.path.basename(os.path.dirname(grecs[0])))
    if not os.path.isdir(day):
        os.makedirs(day)
        for grec in grecs:
            shutil.copy(grec, day)
    span_s = (play_bench.TO_MS - play_bench.FROM_MS) / 1000
    ours, cli = [], []
    for _ in range(args.rounds):
        ours.append(run_program(build, medium) * 1000 / (CHANNELS * span_s))
        cli.append(play_bench.cli_steady_ms_per_ch_s(streams))
        print(f"program {ours[-1]:.1f} ms/ch-s, cli {cli[-1]:.1f} ms/ch-s", file=sys.stderr)
    program, decode = statistics.median(ours), statistics.median(cli)
    print(f"\nMedians of {args.rounds} rounds; media in {root}\n")
    print("| case | program | ffmpeg -threads 1 | ratio | outside decoding |")
    print("|---|---|---|---|---|")
    print(f"| {CHANNELS}xD1 realistic, 4 cells of {SCREEN}, rate 0 | {program:.1f} ms/ch-s | "
          f"{decode:.1f} ms/ch-s | {program / decode:.2f} | {1 - decode / program:.0%} |")


if __name__ == "__main__":
    main()
