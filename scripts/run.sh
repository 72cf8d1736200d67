#!/usr/bin/env bash
# Installs the dependencies, builds an optimised Tarnview into build/ (the
# program, its libraries, plug-ins and data, and the sample-medium generator:
# no test programs, which scripts/test.sh builds), makes a demo medium
# (build/demo-medium) when there is none or the generator changed, and opens
# it. Arguments replace the demo medium as what the program opens.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
"$root/scripts/install-deps.sh"
# Once configured, the build runs CMake again by itself when a CMakeLists.txt
# changes; configuring on every run would only add its own time.
if [ ! -f "$build/build.ninja" ] || ! grep -qsx 'TARNVIEW_TESTS:BOOL=OFF' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNVIEW_TESTS=OFF -DTARNVIEW_BENCH=OFF
fi
cmake --build "$build" -j "$(nproc)" --target tarnview tarnview-make-medium

demo="$build/demo-medium"
generator="$build/bin/tarnview-make-medium"
# A generator built after the demo medium may write it differently: the demo
# is made anew then. It encodes on every processor.
if [ ! -d "$demo" ] || [ "$generator" -nt "$demo" ]; then
  rm -rf "$demo" "$demo.tmp"
  "$generator" --out "$demo.tmp" --channels 4 --minutes 1 --periods 3 \
    --size 704x576 --formats grec,h264,264,avi,krel --event-logs tesk
  mv "$demo.tmp" "$demo"
  touch "$demo"
fi
if [ $# -eq 0 ]; then set -- "$demo"; fi
exec "$build/bin/tarnview" "$@"
