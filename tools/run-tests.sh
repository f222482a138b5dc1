#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test; then the
# Windows tests where the cross toolchain and wine are present (otherwise
# they are reported as skipped).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/tools/build.sh" "$build" -DVORLIK_WERROR=ON -DVORLIK_TESTS=ON
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
if [ -x "$top/tools/windows-tests.sh" ]; then
  "$top/tools/windows-tests.sh"
fi
