#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json into its build
# folder, build/PRESET:
#   tools/build.sh PRESET [TARGET...]     (default: every target)
# Every script builds through here. CMAKE_BUILD_PARALLEL_LEVEL limits the
# compile jobs (default: Ninja's, one per core and two more).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?preset}
shift
targets=()
for target in "$@"; do targets+=(--target "$target"); done
(cd "$top" && cmake --preset "$preset") > /dev/null
cd "$top" && cmake --build --preset "$preset" "${targets[@]}"
