#!/usr/bin/env bash
# Installs the dependencies, builds an optimised Tarnview into build/ and
# starts it. Extra arguments are passed to the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j "$(nproc)"
if [ ! -x "$root/build/bin/tarnview" ]; then
  echo "run.sh: the libraries are built; the Tarnview program itself is not part of this build yet." >&2
  exit 0
fi
exec "$root/build/bin/tarnview" "$@"
