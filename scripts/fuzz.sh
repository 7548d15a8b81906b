#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer into build-fuzz/ and runs each in turn for
# SECONDS (default 60), one at a time, starting from its seed corpus in
# tests/fuzz/<name>/. New inputs go to build-fuzz/corpus/<name>/, a crash to
# build-fuzz/findings/<name>/; the script stops at the first target that fails.
#   bash scripts/fuzz.sh [SECONDS] [NAME...]     e.g. bash scripts/fuzz.sh 600 template csv
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/install-fuzz-deps.sh"
cd "$root"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DDORV_FUZZ=ON -DBUILD_TESTING=OFF -DDORV_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in tests/fuzz/fuzz_*.cpp; do
    n="$(basename "$f" .cpp)"
    names+=("${n#fuzz_}")
  done
fi
cmake --build build-fuzz --parallel "$(nproc)" --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1"
for t in "${names[@]}"; do
  corpus="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  mkdir -p "$corpus" "$findings"
  dict=()
  if [ -f "tests/fuzz/$t.dict" ]; then dict=(-dict="tests/fuzz/$t.dict"); fi
  echo "== fuzz_$t for ${seconds}s"
  # Standard output is closed: the date command prints every answer.
  set +e
  "build-fuzz/fuzz_$t" "$corpus" "tests/fuzz/$t" "${dict[@]}" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$findings/" 2>&1 | tee "build-fuzz/fuzz_$t.log" | grep -Ev '[[:space:]](NEW|REDUCE)[[:space:]]'
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$t found a fault (exit $status): see build-fuzz/fuzz_$t.log and $findings/" >&2
    exit 1
  fi
done
