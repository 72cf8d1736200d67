#!/usr/bin/env bash
# Builds the test programs that start threads (scripts/threaded-tests.txt)
# with ThreadSanitizer into build-tsan/ and runs them; any data race or lock
# order report fails the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-tsan
mapfile -t tests < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$root/scripts/threaded-tests.txt" | grep -v '^$')

"$root/scripts/install-deps.sh"
# Also for the build: tools built with ThreadSanitizer run during it.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan-suppressions.txt"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DTARNVIEW_TSAN=ON -DTARNVIEW_BENCH=OFF -DTARNVIEW_PCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${tests[@]}"
cd "$build"
pattern=$(IFS='|'; echo "^(${tests[*]})\$")
ctest --output-on-failure -j "$(nproc)" -R "$pattern"
