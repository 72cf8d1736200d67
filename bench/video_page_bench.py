#!/usr/bin/env python3
"""The whole program playing on its video page, against the ffmpeg CLI.

    bench/video_page_bench.py BUILD [BUILD...] [--rounds N] [--media DIR]
        [--screen 1280x720|1920x1080] [--cells 4|9] [--full-screen]

BUILD is a Release build folder (bin/tarnview, bin/tarnview-make-medium and
bench/bench_play_case in it); given two or more, their runs take turns, so
that figures before and after a change meet the same load. The program runs
under xvfb-run on a screen of the given size (its window fills it), logs in
with xdotool, searches the D1 medium of play_bench.py with as many channels
as cells (realistic content, 30 s) given on its command line and, on the
video page, plays the group picked in the picker strip at rate 0 in that
many cells, in full screen when asked. Its CPU (utime + stime of the process) and its threads'
context switches (wake-ups) from 4 s to 16 s after the pick are set against
"ffmpeg -threads 1" decoding the same frames of the same streams back to
back, and against the engine's decoder decoding them as the program does,
all channels at once in the reader's bursts at the frames' time
("bench_play_case decode", of the last BUILD given): what the program spends
beyond the latter is the share outside decoding (drawing, scaling, sound, the
page, charts and map, and what they cost the decoding in caches).
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_bench  # noqa: E402

GROUP_CHANNELS = 4
LOGIN, PASSWORD = "admin", "418257"


# On each screen: the login box's fields, the video page's tab, the first
# item of the picker, the 9-cell button of the control bar and a point inside
# the first cell.
PLACES = {
    "1280x720": {"user": (670, 307), "password": (670, 343), "video_tab": (560, 25),
                 "first_item": (955, 110), "nine_cells": (516, 560), "first_cell": (300, 200)},
    "1920x1080": {"user": (990, 487), "password": (990, 523), "video_tab": (719, 25),
                  "first_item": (554, 449), "nine_cells": (516, 812), "first_cell": (700, 400)},
}


def label(build):
    """A build folder by its parent and name: two checkouts' build-rel differ."""
    return os.path.join(os.path.basename(os.path.dirname(build)), os.path.basename(build))


def program_cpu_s(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def program_switches(pid):
    """Context switches of the program's threads alive now."""
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(status) as f:
                total += sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def run_program(build, medium, screen, cells, full_screen):
    """CPU seconds and context switches of the program over the steady span."""
    at = PLACES[screen]
    nine = (f"sleep 1\nxdotool mousemove {at['nine_cells'][0]} {at['nine_cells'][1]} click 1\n"
            if cells == 9 else "")
    home = tempfile.mkdtemp(prefix="video-page-bench-")
    script = os.path.join(home, "drive.sh")
    result = os.path.join(home, "cpu")
    full = (f"xdotool mousemove {at['first_cell'][0]} {at['first_cell'][1]} click 3\n"
            "sleep 1\nxdotool key Up Return\n") if full_screen else ""
    with open(script, "w") as f:
        f.write(textwrap.dedent(f"""\
            export HOME={home} XDG_CONFIG_HOME={home}/config XDG_DATA_HOME={home}/data
            export XDG_CACHE_HOME={home}/cache XDG_RUNTIME_DIR={home}/run SDL_AUDIODRIVER=dummy
            mkdir -p $XDG_RUNTIME_DIR && chmod 700 $XDG_RUNTIME_DIR
            {build}/bin/tarnview {medium}/ >/dev/null 2>&1 &
            pid=$!
            sleep 6
            xdotool mousemove {at['user'][0]} {at['user'][1]} click 1 type {LOGIN}
            xdotool mousemove {at['password'][0]} {at['password'][1]} click 1 type {PASSWORD}
            xdotool key Return
            sleep 8
            xdotool mousemove {at['video_tab'][0]} {at['video_tab'][1]} click 1
            sleep 2
            xdotool mousemove {at['first_item'][0]} {at['first_item'][1]} click 1 click --repeat 2 1
            """) + nine + full + textwrap.dedent(f"""\
            python3 - $pid <<'PY' > {result}
            import sys, time
            sys.path.insert(0, "{os.path.dirname(os.path.abspath(__file__))}")
            from video_page_bench import program_cpu_s, program_switches
            pid = int(sys.argv[1])
            time.sleep({play_bench.FROM_MS / 1000})
            cpu, switches = program_cpu_s(pid), program_switches(pid)
            time.sleep({(play_bench.TO_MS - play_bench.FROM_MS) / 1000})
            print(program_cpu_s(pid) - cpu, program_switches(pid) - switches)
            PY
            if [ -n "$SHOT" ]; then
              ffmpeg -loglevel error -f x11grab -video_size {screen} -i "$DISPLAY" -frames:v 1 "$SHOT"
            fi
            # An older build ignores SIGTERM once its sound runs.
            kill -TERM $pid
            for i in $(seq 20); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
            kill -KILL $pid 2>/dev/null
            wait $pid || true
            """))
    subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {screen}x24", "bash", script],
                   check=True, capture_output=True)
    with open(result) as f:
        cpu, switches = (float(v) for v in f.read().split())
    shutil.rmtree(home, ignore_errors=True)
    return cpu, switches


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("builds", nargs="+")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--media", help="folder that keeps the media between runs")
    parser.add_argument("--screen", choices=sorted(PLACES), default="1280x720")
    parser.add_argument("--cells", type=int, choices=(4, 9), default=4)
    parser.add_argument("--full-screen", action="store_true")
    args = parser.parse_args()
    builds = [os.path.abspath(b) for b in args.builds]
    root = args.media or tempfile.mkdtemp(prefix="play-bench-")
    os.makedirs(root, exist_ok=True)
    channels = args.cells
    media = play_bench.make_media(builds[0], root, [channels])
    grecs, streams = media[("realistic", channels)]
    # A period's recordings group four channels at most, so nine cells show
    # the first four: CPU is counted per channel that plays, against ffmpeg
    # decoding those.
    playing = min(channels, GROUP_CHANNELS)
    streams = streams[:playing]
    # The program searches a folder of its own: beside the recordings lie
    # the extracted streams, which it would find as recordings too.
    medium = os.path.join(root, f"program-{channels}")
    day = os.path.join(medium, os.path.basename(os.path.dirname(grecs[0])))
    if not os.path.isdir(day):
        os.makedirs(day)
        for grec in grecs:
            shutil.copy(grec, day)
    span_s = (play_bench.TO_MS - play_bench.FROM_MS) / 1000
    ours = {b: [] for b in builds}
    wakeups = {b: [] for b in builds}
    ratios = {b: [] for b in builds}
    cli, paced = [], []
    for rnd in range(args.rounds):
        order = builds if rnd % 2 == 0 else builds[::-1]
        decode = play_bench.cli_steady_ms_per_ch_s(streams)
        cli.append(decode)
        paced.append(play_bench.values(play_bench.run(
            [play_bench.case_tool(builds[-1]), "decode", str(play_bench.FROM_MS),
             str(play_bench.TO_MS)] + grecs[:playing]))["paced_ms_per_ch_s"])
        for build in order:
            cpu, switches = run_program(build, medium, args.screen, args.cells,
                                        args.full_screen)
            ours[build].append(cpu * 1000 / (playing * span_s))
            wakeups[build].append(switches / span_s)
            ratios[build].append(ours[build][-1] / decode)
            print(f"round {rnd + 1}, load {os.getloadavg()[0]:.2f}: {label(build)}: program "
                  f"{ours[build][-1]:.1f} ms/ch-s, {wakeups[build][-1]:.0f} wake-ups/s, "
                  f"cli {decode:.1f} ms/ch-s, paced {paced[-1]:.1f} ms/ch-s", file=sys.stderr)
    layout = f"{channels} cells of {args.screen}" + (", full screen" if args.full_screen else "")
    print(f"\nMedians of {args.rounds} rounds; media in {root}\n")
    print("| build | case | program | ffmpeg -threads 1 | ratio | decoding as played | "
          "outside decoding | wake-ups |")
    print("|---|---|---|---|---|---|---|---|")
    decode, played = statistics.median(cli), statistics.median(paced)
    for build in builds:
        program = statistics.median(ours[build])
        print(f"| {label(build)} | {playing}xD1 realistic, {layout}, rate 0 | "
              f"{program:.1f} ms/ch-s | {decode:.1f} ms/ch-s | "
              f"{statistics.median(ratios[build]):.2f} | {played:.1f} ms/ch-s | "
              f"{1 - played / program:.0%} | {statistics.median(wakeups[build]):.0f}/s |")


if __name__ == "__main__":
    main()
