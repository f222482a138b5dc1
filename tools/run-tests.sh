#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test; then the
# Windows tests under wine (reported as skipped where the cross toolchain or
# wine is missing; under CI=true a skip is a failure).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/tools/build.sh" "$build"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc 2> /dev/null || echo 2)"
BUILD_DIR=$build "$top/tools/windows-tests.sh"
