#!/usr/bin/env bash
# Builds everything with warnings as errors (preset default, in
# build/default) and runs every test; then the Windows tests under wine
# (reported as skipped where the cross toolchain or wine is missing; under
# CI=true a skip is a failure). CTEST_PARALLEL_LEVEL limits the test jobs
# (default: one per core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/build.sh" default
(cd "$top" && ctest --preset default --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc 2> /dev/null || echo 2)}")
"$top/tools/windows-tests.sh"
