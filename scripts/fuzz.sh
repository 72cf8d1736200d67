#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS]: builds the libFuzzer targets under fuzz/ with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/ and
# runs every target for SECONDS (default 60), several at once. The seed
# corpora come from the sample-medium generator at build time; what the
# fuzzers find on top of them stays in build-fuzz/fuzz/corpus/<target>/ for
# the next run. Any crash, sanitizer report, leak or hang fails the run, and
# the input behind it is kept in build-fuzz/fuzz/findings/<target>/.
# FUZZ_JOBS sets how many targets run at once (default: the processor count).
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz
jobs=${FUZZ_JOBS:-$(nproc)}

"$root/scripts/install-deps.sh"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DTARNVIEW_FUZZ=ON -DTARNVIEW_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)"

fuzz=$build/fuzz
mkdir -p "$fuzz/logs"
export FUZZ_DIR=$fuzz FUZZ_SECONDS=$seconds
# Each input is written to a file: keep those files in memory where we can.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if command -v llvm-symbolizer-14 >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14)
fi

run_target() {
  local target=$1
  mkdir -p "$FUZZ_DIR/corpus/$target" "$FUZZ_DIR/findings/$target"
  if "$FUZZ_DIR/$target" -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/findings/$target/" \
      "$FUZZ_DIR/corpus/$target" "$FUZZ_DIR/seeds/$target" >"$FUZZ_DIR/logs/$target.log" 2>&1; then
    echo "$target ok"
  else
    echo "$target FAILED (see $FUZZ_DIR/logs/$target.log)"
    return 1
  fi
}
export -f run_target

status=0
xargs -P "$jobs" -I{} bash -c 'run_target {}' <"$fuzz/targets.txt" || status=1

printf '%-24s %12s %8s %8s\n' target executions cov ft
while read -r target; do
  log=$fuzz/logs/$target.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  read -r cov ft < <(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 | awk '{print $2, $4}')
  printf '%-24s %12s %8s %8s\n' "$target" "${execs:-?}" "${cov:-?}" "${ft:-?}"
done <"$fuzz/targets.txt"
exit $status
