#!/usr/bin/env bash
# Times both converters on large synthetic catalogues and sets them against
# the floor program, then runs the addition lookup benchmark.
#
#   bench/run-benchmark.sh
#
# Environment: BUILD_DIR (default build-bench, a Release build of bench/ on
# its own), SIZES (default "5000 20000 80000"), RUNS (timed runs per
# program and size, default 7; the median is shown), LOOKUP=0 to leave out
# the lookup benchmark.
set -euo pipefail
export LC_ALL=C
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-bench}
mkdir -p "$build"
build=$(cd "$build" && pwd)
sizes=${SIZES:-"5000 20000 80000"}
runs=${RUNS:-7}
data=$build/bench-data

if [ ! -f "$build/CMakeCache.txt" ]; then
  generator=()
  if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
  cmake -S "$top/bench" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DVORLIK_TESTS=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" --target dbfcat prismcat \
  make_bench_catalogue floor_run addition_lookup_bench >/dev/null

program() { find "$build" -name "$1" -type f -perm -u+x -print -quit; }
dbfcat=$(program dbfcat)
prismcat=$(program prismcat)
make_catalogue=$(program make_bench_catalogue)
floor_run=$(program floor_run)
lookup_bench=$(program addition_lookup_bench)
have_strace=0
if command -v strace >/dev/null 2>&1; then have_strace=1; fi

# Wall time and processor time (user + system) of one run of "$@" in the
# current directory, in seconds, with standard output to stdout.txt; the
# run must end with exit code 0.
time_once() {
  local TIMEFORMAT='%3R %3U %3S' timing
  if ! timing=$({ time "$@" >stdout.txt 2>stderr.txt; } 2>&1); then
    echo "run-benchmark: $* failed in $PWD:" >&2
    cat stderr.txt >&2
    exit 1
  fi
  echo "$timing" | awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }'
}

# The median of the first or second column.
median_of() { awk -v c="$1" '{ print $c }' | median; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# All system calls of one run of "$@" (child processes included).
count_calls() {
  if [ "$have_strace" = 0 ]; then echo "-"; return; fi
  strace -f -c -o calls.txt "$@" >stdout.txt 2>stderr.txt
  awk '$NF == "total" { print $4 }' calls.txt
}

# Times `converter` (run in `dir`, writing `destination`) and the floor
# program on its output; prints one row of the table.
previous_time=""
previous_n=""
measure() {
  local name=$1 converter=$2 dir=$3 destination=$4 n=$5
  cd "$dir"
  # A first run warms the page cache and gives the lines the floor writes.
  rm -f "$destination" PATHS.INI
  time_once "$converter" >/dev/null
  cp "$destination" reference.dat
  local records
  records=$(sed -n 's/.*Number of records processed: \([0-9]*\)$/\1/p' stdout.txt)
  # The converter and the floor take turns, so that a change in the load of
  # the machine weighs on both alike.
  local times=() floor_times=()
  for ((i = 0; i < runs; i++)); do
    rm -f "$destination" PATHS.INI
    times+=("$(time_once "$converter")")
    rm -f floor.dat
    floor_times+=("$(time_once "$floor_run" reference.dat floor.dat)")
  done
  cmp -s floor.dat reference.dat || { echo "run-benchmark: the floor wrote other lines" >&2; exit 1; }
  local ours ours_cpu calls
  ours=$(printf '%s\n' "${times[@]}" | median_of 1)
  ours_cpu=$(printf '%s\n' "${times[@]}" | median_of 2)
  rm -f "$destination" PATHS.INI
  calls=$(count_calls "$converter")
  local floor floor_cpu floor_calls
  floor=$(printf '%s\n' "${floor_times[@]}" | median_of 1)
  floor_cpu=$(printf '%s\n' "${floor_times[@]}" | median_of 2)
  rm -f floor.dat
  floor_calls=$(count_calls "$floor_run" reference.dat floor.dat)
  rm -f floor.dat "$destination" PATHS.INI
  awk -v name="$name" -v n="$n" -v r="$records" -v t="$ours" -v pt="$previous_time" \
    -v pn="$previous_n" -v c="$calls" -v f="$floor" -v fc="$floor_calls" -v tc="$ours_cpu" -v fcpu="$floor_cpu" 'BEGIN {
      growth = pt == "" ? "-" : sprintf("%.2f (N x%.0f)", t / pt, n / pn)
      per = c == "-" ? "-" : sprintf("%.3f", c / r)
      fper = fc == "-" ? "-" : sprintf("%.3f", fc / r)
      printf "%-9s %6d %8d %8.3f %9.0f  %-13s %9s %8.3f %9s %7.2f  %7.3f %7.3f %7.2f\n",
        name, n, r, t, r / t, growth, per, f, fper, t / f, tc, fcpu, (fcpu > 0 ? tc / fcpu : 0)

    }'
  previous_time=$ours
  previous_n=$n
  cd "$top"
}

echo "Machine: $(nproc) cores; $runs timed runs per row, medians in seconds."
echo "wall: wall-clock time of a whole run (standard output to a file); cpu: user + system time."
echo "growth: wall time divided by that of the size before (N x4: linear cost gives about 4)."
echo "calls/rec: system calls of a whole run divided by the converted records (strace -c -f)."
echo "floor: the floor program writing the same lines and progress lines, one write each."
echo
for converter in dbfcat prismcat; do
  printf '%-9s %6s %8s %8s %9s  %-13s %9s %8s %9s %7s  %7s %7s %7s\n' program N records wall \
    records/s growth calls/rec "floor" "floor c/r" "x floor" cpu "floor" "x floor"
  previous_time=""
  previous_n=""
  for n in $sizes; do
    if [ "$converter" = dbfcat ]; then
      dir=$data/warajevo-$n
      [ -f "$dir/SOFTWARE.DBF" ] || "$make_catalogue" warajevo "$n" "$dir"
      measure dbfcat "$dbfcat" "$dir" WARABASE.DAT "$n"
    else
      dir=$data/rainbow-$n
      [ -f "$dir/RAINBOW.CFG" ] || "$make_catalogue" rainbow "$n" "$dir"
      measure prismcat "$prismcat" "$dir" RAINBASE.DAT "$n"
    fi
  done
  echo
done

if [ "${LOOKUP:-1}" != 0 ]; then
  echo "Addition lookups: the index that DBFCAT answers from against a plain scan"
  echo "(the argument is N; ADDITION.DBF holds about 1.2 N records; the questions are"
  echo "those of a conversion, blank keys left out)."
  "$lookup_bench" --benchmark_min_time=0.2
fi
