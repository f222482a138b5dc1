#!/usr/bin/env bash
# Times both converters on large synthetic catalogues and sets them against
# the floor program, then runs the addition lookup benchmark.
#
#   bench/run-benchmark.sh [--large]
#
# --large times the sizes of the largest collections instead, 80,000 to
# 4,000,000 programs (about 1.2 GB of catalogues).
#
# Built with preset bench (Release, with the benchmark) into build/bench.
# Environment: SIZES (default "5000 20000 80000", with --large "80000 320000
# 1000000 4000000"), RUNS (timed runs per program and size, default 7; the
# median is shown), COUNT_UP_TO (the largest N whose system calls are
# counted, default 1000000; 0 counts none), LOOKUP=0 to leave out the lookup
# benchmark. Run as root, it first installs with apt-get what the build
# needs and is missing (Google Benchmark among it); not as root, a missing
# one stops it with a message naming the package.
set -euo pipefail
export LC_ALL=C
large=0
for argument in "$@"; do
  case $argument in
    --large) large=1 ;;
    *)
      echo "usage: bench/run-benchmark.sh [--large]" >&2
      exit 2
      ;;
  esac
done
# How long each part took, printed at the end (bash counts SECONDS).
started=$SECONDS
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/bench
# shellcheck source=tools/lib/apt.sh
. "$top/tools/lib/apt.sh"
install_missing bench "${compile_needs[@]}" /usr/include/benchmark/benchmark.h=libbenchmark-dev
install_missing --if-root bench strace=strace
if [ "$large" = 1 ]; then
  sizes=${SIZES:-"80000 320000 1000000 4000000"}
else
  sizes=${SIZES:-"5000 20000 80000"}
fi
runs=${RUNS:-7}
data=$build/bench-data

"$top/tools/build.sh" bench dbfcat prismcat make_bench_catalogue floor_run \
  addition_lookup_bench >/dev/null
build_seconds=$((SECONDS - started))
catalogue_seconds=0

program() { find "$build" -name "$1" -type f -perm -u+x -print -quit; }
dbfcat=$(program dbfcat)
prismcat=$(program prismcat)
make_catalogue=$(program make_bench_catalogue)
floor_run=$(program floor_run)
lookup_bench=$(program addition_lookup_bench)
# The converters flush their outputs to the disk before closing them at the
# end of a complete run; the floor does the same, so that both sides pay it.
floor_options=(--flush)
have_strace=0
if command -v strace >/dev/null 2>&1; then have_strace=1; fi

# GNU time gives the peak memory of a run besides its times; without it the
# peak shows as "-".
gnu_time=""
if [ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1; then gnu_time=/usr/bin/time; fi

# Wall time, processor time (user + system) in seconds and peak resident
# memory in KiB ("-" when unknown) of one run of "$@" in the current
# directory, with standard output to stdout.txt; the run must end with exit
# code 0. The times are the shell's (milliseconds); GNU time, when present,
# runs the program to report its peak, for the converter and the floor alike.
time_once() {
  local TIMEFORMAT='%3R %3U %3S' timing peak="-" runner=()
  if [ -n "$gnu_time" ]; then runner=("$gnu_time" -o peak.txt -f %M); fi
  if ! timing=$({ time "${runner[@]}" "$@" >stdout.txt 2>stderr.txt; } 2>&1); then
    echo "run-benchmark: $* failed in $PWD:" >&2
    cat stderr.txt >&2
    exit 1
  fi
  if [ -n "$gnu_time" ]; then peak=$(tail -n 1 peak.txt); fi
  echo "$timing $peak" | awk '{ printf "%.3f %.3f %s\n", $1, $2 + $3, $4 }'
}

# The median of a column.
median_of() { awk -v c="$1" '{ print $c }' | median; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# All system calls of one run of "$@" (child processes included). Above
# COUNT_UP_TO records the count is left out ("-"): under strace a run takes
# about a hundred times as long (26 s at 80,000 records against 0.2 s), and
# the count per record is that of the smaller sizes.
count_up_to=${COUNT_UP_TO:-1000000}
count_calls() {
  if [ "$have_strace" = 0 ] || [ "$counted_size" -gt "$count_up_to" ]; then
    echo "-"
    return
  fi
  strace -f -c -o calls.txt "$@" >stdout.txt 2>stderr.txt
  awk '$NF == "total" { print $4 }' calls.txt
}

# Times `converter` (run in `dir`, writing `destination`) and the floor
# program on its output; prints one row of the table.
previous_time=""
previous_n=""
measure() {
  local name=$1 converter=$2 dir=$3 destination=$4 n=$5
  counted_size=$n
  cd "$dir"
  # A first run warms the page cache and gives the lines the floor writes,
  # its PATHS.INI and its standard output.
  rm -f "$destination" PATHS.INI
  time_once "$converter" >/dev/null
  cp "$destination" reference.dat
  cp PATHS.INI reference.ini
  cp stdout.txt reference.out
  local floor_command=("$floor_run" "${floor_options[@]}" reference.dat floor.dat reference.ini floor.ini)
  local records
  records=$(sed -n 's/.*Number of records processed: \([0-9]*\)$/\1/p' stdout.txt)
  # The converter and the floor take turns, so that a change in the load of
  # the machine weighs on both alike.
  local times=() floor_times=()
  for ((i = 0; i < runs; i++)); do
    rm -f "$destination" PATHS.INI
    times+=("$(time_once "$converter")")
    rm -f floor.dat floor.ini
    floor_times+=("$(time_once "${floor_command[@]}")")
  done
  # The floor writes what the converter wrote: the same catalogue lines, the
  # same PATHS.INI, and the same standard output after the converter's
  # banner.
  if ! cmp -s floor.dat reference.dat || ! cmp -s floor.ini reference.ini ||
    ! tail -c "$(wc -c <stdout.txt)" reference.out | cmp -s - stdout.txt; then
    echo "run-benchmark: the floor wrote other bytes than $name in $dir" >&2
    exit 1
  fi
  local ours ours_cpu ours_peak calls
  ours=$(printf '%s\n' "${times[@]}" | median_of 1)
  ours_cpu=$(printf '%s\n' "${times[@]}" | median_of 2)
  ours_peak=$(printf '%s\n' "${times[@]}" | median_of 3)
  rm -f "$destination" PATHS.INI
  calls=$(count_calls "$converter")
  local floor floor_cpu floor_calls
  floor=$(printf '%s\n' "${floor_times[@]}" | median_of 1)
  floor_cpu=$(printf '%s\n' "${floor_times[@]}" | median_of 2)
  rm -f floor.dat floor.ini
  floor_calls=$(count_calls "${floor_command[@]}")
  rm -f floor.dat floor.ini "$destination" PATHS.INI
  awk -v name="$name" -v n="$n" -v r="$records" -v t="$ours" -v pt="$previous_time" \
    -v pn="$previous_n" -v c="$calls" -v f="$floor" -v fc="$floor_calls" -v tc="$ours_cpu" \
    -v fcpu="$floor_cpu" -v pk="$ours_peak" 'BEGIN {
      growth = pt == "" ? "-" : sprintf("%.2f (N x%.0f)", t / pt, n / pn)
      per = c == "-" ? "-" : sprintf("%.3f", c / r)
      fper = fc == "-" ? "-" : sprintf("%.3f", fc / r)
      us = r > 0 ? sprintf("%.2f", 1e6 * t / r) : "-"
      peak = pk == "-" || pk == "" ? "-" : sprintf("%.1f", pk / 1024)
      printf "%-9s %7d %8d %8.3f %9.0f %7s  %-13s %9s %8.3f %9s %7.2f %8s  %7.3f %7.3f %7.2f\n",
        name, n, r, t, r / t, us, growth, per, f, fper, t / f, peak, tc, fcpu, (fcpu > 0 ? tc / fcpu : 0)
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
echo "floor options: ${floor_options[*]:-none} (--flush: each output flushed to the disk before close)."
echo "us/rec: wall time per converted record in microseconds; peak MiB: the converter's peak"
echo "resident memory (median of the timed runs)."
echo "Load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
echo
for converter in dbfcat prismcat; do
  printf '%-9s %7s %8s %8s %9s %7s  %-13s %9s %8s %9s %7s %8s  %7s %7s %7s\n' program N records \
    wall records/s us/rec growth calls/rec "floor" "floor c/r" "x floor" "peak MiB" cpu "floor" \
    "x floor"
  previous_time=""
  previous_n=""
  for n in $sizes; do
    if [ "$converter" = dbfcat ]; then
      kind=warajevo first_file=SOFTWARE.DBF binary=$dbfcat destination=WARABASE.DAT
    else
      kind=rainbow first_file=RAINBOW.CFG binary=$prismcat destination=RAINBASE.DAT
    fi
    dir=$data/$kind-$n
    made=$SECONDS
    [ -f "$dir/$first_file" ] || "$make_catalogue" "$kind" "$n" "$dir"
    catalogue_seconds=$((catalogue_seconds + SECONDS - made))
    measure "$converter" "$binary" "$dir" "$destination" "$n"
  done
  echo
done

timed_seconds=$((SECONDS - started - build_seconds - catalogue_seconds))
lookup_started=$SECONDS
if [ "${LOOKUP:-1}" != 0 ]; then
  echo "Addition lookups: the index that DBFCAT answers from against a plain scan"
  echo "(the argument is N; ADDITION.DBF holds about 1.2 N records; the questions are"
  echo "those of a conversion, blank keys left out)."
  if [ "$large" = 1 ]; then
    "$lookup_bench" --benchmark_min_time=0.2
  else
    # The 1M and 4M cases of the index take minutes to set up: --large only.
    "$lookup_bench" --benchmark_min_time=0.2 --benchmark_filter='/(5000|20000|80000)$'
  fi
fi
echo "Load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
echo "Took $((SECONDS - started)) s: building $build_seconds s, making catalogues" \
  "$catalogue_seconds s, timed and counted runs $timed_seconds s, lookup benchmark" \
  "$((SECONDS - lookup_started)) s."
