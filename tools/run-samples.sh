#!/usr/bin/env bash
# The main job on the bundled sample catalogues: builds the programs, writes
# the samples into out/samples, runs each converter in its catalogue's
# directory and shows what it printed and the files it wrote (CR shown as ^M,
# line ends as $).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
targets="make_samples dbfcat"
if [ -f "$top/rainbow/CMakeLists.txt" ]; then targets="$targets prismcat"; fi
VORLIK_TARGETS=$targets "$top/tools/build.sh" "$build" >/dev/null
samples=$top/out/samples
rm -rf "$samples"
"$build/tools/make_samples" "$samples"

show_run() {
  local name=$1 program=$2 dir=$3
  echo "=== $name in $dir"
  local rc=0
  (cd "$dir" && "$program" >"$samples/$name.stdout" 2>"$samples/$name.stderr") || rc=$?
  echo "--- standard output:"
  cat -A "$samples/$name.stdout"
  echo "--- standard error:"
  cat -A "$samples/$name.stderr"
  echo "--- exit code: $rc"
  for file in "$dir"/*.DAT "$dir"/PATHS.INI; do
    [ -f "$file" ] || continue
    echo "--- $(basename "$file"):"
    cat -A "$file"
  done
  echo
}

show_run dbfcat "$build/warajevo/dbfcat" "$samples/warajevo"
if [ -x "$build/rainbow/prismcat" ] && [ -d "$samples/rainbow" ]; then
  show_run prismcat "$build/rainbow/prismcat" "$samples/rainbow"
fi
