#!/usr/bin/env bash
# Configures (once) and builds a preset, with Ninja's progress on screen.
set -euo pipefail
preset=${1:-default}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
dir=build
[ "$preset" = default ] || dir=build-$preset
if [ ! -f "$dir/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
