#!/usr/bin/env bash
# Installs the dependencies, builds every deliverable and test program (not the
# benchmarks) with AddressSanitizer and UndefinedBehaviorSanitizer into build-ci/,
# and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
# Line tables (-g1) are all a sanitizer report needs, and the Qt targets share
# precompiled headers: both keep the build short on a small machine.
cmake -S "$root" -B "$root/build-ci" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTARNVIEW_SANITIZE=ON -DTARNVIEW_BENCH=OFF \
  -DTARNVIEW_PCH=ON
cmake --build "$root/build-ci" -j "$(nproc)"
cd "$root/build-ci"
ctest --output-on-failure -j "$(nproc)"
