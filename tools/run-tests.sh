#!/usr/bin/env bash
# Builds everything with warnings as errors (preset default, in
# build/default) and runs every test; then the Windows tests under wine
# (reported as skipped where the cross toolchain or wine is missing; under
# CI=true a skip is a failure). CTEST_PARALLEL_LEVEL limits the test jobs
# (default: one per core).
#
# On a fresh machine, run as root, it first installs with apt-get what the
# tests need and is missing: the build's tools, strace (some process tests
# watch or hold a run's system calls with it), and mingw-w64, wine and groff
# for the Windows tests. Not as root, a missing build tool stops it with a message
# naming the package; the others are named, and their tests skipped.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib/apt.sh
. "$top/tools/lib/apt.sh"
install_missing tests "${build_needs[@]}"
install_missing --if-root tests strace=strace
"$top/tools/install-windows-tools.sh"
"$top/tools/build.sh" default
(cd "$top" && ctest --preset default --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc 2> /dev/null || echo 2)}")
"$top/tools/windows-tests.sh"
