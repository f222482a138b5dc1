#!/usr/bin/env bash
# Configures and builds the native programs into a build directory, with a
# preset of CMakePresets.json (VORLIK_PRESET, default: default).
#   tools/build.sh BUILD_DIR [extra cmake options...]
# VORLIK_TARGETS may name the targets to build (default: all).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build directory}
shift
(cd "$top" && cmake --preset "${VORLIK_PRESET:-default}" -B "$build" "$@") > /dev/null
targets=()
for target in ${VORLIK_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "$(nproc 2> /dev/null || echo 2)" "${targets[@]}"
