#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz: every library carries
# coverage instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each target in turn, then prints the runs and crashes per target.
#
#   tools/fuzz.sh [-t SECONDS | -r RUNS] [-w WORKERS] [TARGET...]
#
#   -t  time per target (default 60 s)
#   -r  executions per target instead of a time
#   -w  parallel fuzzing processes (libFuzzer's -fork; default: all cores)
#   TARGET  frame, http, ... (default: every fuzz/*Fuzz.cpp)
#
# A target's own libFuzzer flags, if any, stand in fuzz/NAME.flags (lines
# starting with # are comments).
#
# Each target starts from its committed corpus (fuzz/corpus/NAME) and keeps
# what it finds in build-fuzz/corpus-runs/NAME, so the committed corpus changes only
# by hand. Crashing inputs land in build-fuzz/artifacts/NAME; the log of each
# run is build-fuzz/logs/NAME.log. Exits non-zero when any target crashed,
# leaked or did not run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=
workers=$(nproc)
while getopts "t:r:w:h" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    r) runs=$OPTARG ;;
    w) workers=$OPTARG ;;
    *) sed -n '2,20p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for file in fuzz/*Fuzz.cpp; do
    name=$(basename "$file" Fuzz.cpp)
    targets+=("$(echo "$name" | tr '[:upper:]' '[:lower:]')")
  done
fi

build=build-fuzz
# Warnings are held to -Werror by the normal (gcc) build; clang's set differs.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCARDHALL_WERROR=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARDHALL_SANITIZE=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j "${CARDHALL_BUILD_JOBS:-$(nproc)}" \
  --target $(printf '%s_fuzz ' "${targets[@]}")

limit=(-max_total_time="$seconds")
if [ -n "$runs" ]; then
  limit=(-runs="$runs")
fi

# The targets' writable folders (the headless driver makes one under
# $TMPDIR) are written for every input: keep them in memory where possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

mkdir -p "$build/logs"
failed=0
summary=()
for name in "${targets[@]}"; do
  work=$build/corpus-runs/$name
  artifacts=$build/artifacts/$name
  log=$build/logs/$name.log
  mkdir -p "$work" "$artifacts"
  echo "== $name"
  # Fork mode: the parent hands the corpus to WORKERS children, merges what
  # they find, keeps count of every execution and goes on past a crash, so
  # the count of crashes is complete. A leak ends a child like a crash; an
  # input that takes longer than 25 s counts as a time-out.
  flags=()
  if [ -f "fuzz/$name.flags" ]; then
    read -r -a flags <<<"$(grep -v '^#' "fuzz/$name.flags" | tr '\n' ' ')"
  fi
  status=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/${name}_fuzz" -fork="$workers" -ignore_crashes=1 -timeout=25 "${limit[@]}" "${flags[@]}" \
    -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  # The parent's last progress line: "#RUNS: cov: ... oom/timeout/crash: A/B/C ...".
  line=$(grep -E '^#[0-9]+: ' "$log" | tail -n 1 || true)
  done_runs=$(echo "$line" | sed -nE 's/^#([0-9]+):.*/\1/p')
  faults=$(echo "$line" | sed -nE 's/.*oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p')
  crashes=$(ls "$artifacts" | wc -l)
  if [ -z "$done_runs" ] || [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ] ||
    [ "${faults:-x}" != "0/0/0" ]; then
    failed=1
  fi
  summary+=("$(printf '%-12s runs %12s   oom/timeout/crash %s   artifacts %s' \
    "$name" "${done_runs:-?}" "${faults:-?}" "$crashes")")
done

echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
