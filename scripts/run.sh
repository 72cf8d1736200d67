#!/usr/bin/env bash
# Installs the dependencies, builds an optimised Tarnview into build/, makes a
# demo medium (build/demo-medium) when there is none or the generator changed,
# and opens it. Arguments replace the demo medium as what the program opens.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j "$(nproc)"

demo="$root/build/demo-medium"
generator="$root/build/bin/tarnview-make-medium"
# A generator built after the demo medium may write it differently: the demo
# is made anew then.
if [ ! -d "$demo" ] || [ "$generator" -nt "$demo" ]; then
  rm -rf "$demo" "$demo.tmp"
  "$generator" --out "$demo.tmp" --channels 4 --minutes 1 --periods 3 \
    --size 704x576 --formats grec,h264,264,avi,krel --event-logs tesk
  mv "$demo.tmp" "$demo"
  touch "$demo"
fi
if [ $# -eq 0 ]; then set -- "$demo"; fi
exec "$root/build/bin/tarnview" "$@"
