#!/usr/bin/env bash
# Builds the fuzz targets (clang, address and undefined-behaviour sanitizers) and runs each once over its
# seed corpus in fuzz/corpus, failing on any crash, hang or allocation over 256 MB.
# With a target name and seconds, fuzzes that one target instead: scripts/fuzz-replay.sh data-save-fuzz 300
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
jobs="${JOBS:-3}"
cmake --preset fuzz >/dev/null
if [[ $# -ge 1 ]]; then
  target="$1"
  seconds="${2:-300}"
  corpus="fuzz/corpus/$(echo "${target%-fuzz}" | tr - _)"
  work="build-fuzz/corpus/${target}"
  mkdir -p "$work"
  cmake --build build-fuzz -j"$jobs" --target "$target"
  ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:allocator_release_to_os_interval_ms=200}" \
    "build-fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb="${RSS_LIMIT_MB:-256}" -malloc_limit_mb=256 \
    -timeout=10 -artifact_prefix="$work/" "$work" "$corpus"
  exit
fi
cmake --build build-fuzz -j"$jobs" --target fuzzers
ctest --test-dir build-fuzz -L fuzz -j"$jobs" --output-on-failure
