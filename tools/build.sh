#!/usr/bin/env bash
# Configures and builds the native programs into a build directory.
#   tools/build.sh BUILD_DIR [extra cmake options...]
# VORLIK_TARGETS may name the targets to build (default: all).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build directory}
shift
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
else
  cmake -S "$top" -B "$build" "$@" >/dev/null
fi
targets=()
for target in ${VORLIK_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" "${targets[@]}"
