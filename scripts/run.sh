#!/usr/bin/env bash
# Installs the dependencies, builds an optimised Tarnview into build/, makes a
# demo medium once (build/demo-medium) and opens it. Arguments replace the
# demo medium as what the program opens.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j "$(nproc)"

demo="$root/build/demo-medium"
if [ ! -d "$demo" ]; then
  "$root/build/bin/tarnview-make-medium" --out "$demo.tmp" --channels 4 --minutes 1 --periods 3 \
    --size 704x576 --formats grec,h264,264,avi,krel --event-logs tesk
  mv "$demo.tmp" "$demo"
fi
if [ $# -eq 0 ]; then set -- "$demo"; fi
exec "$root/build/bin/tarnview" "$@"
