#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs the whole suite under them, on SQLite and on a
# throwaway PostgreSQL server. Not part of the test command: it takes a while.
#   bash scripts/sanitize.sh [ctest arguments, e.g. -R tst_md]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cd "$root"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORV_SANITIZE=ON \
  -DDORV_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-sanitize --parallel "$(nproc)"
source "$root/scripts/pg-throwaway.sh"
export FONTCONFIG_FILE="$root/scripts/test-fonts.conf"
# Any finding, leaks included, fails its test.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd build-sanitize
ctest --output-on-failure --parallel "$(nproc)" "$@"
