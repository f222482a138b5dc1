#!/usr/bin/env bash
# Builds the fuzzers with clang and runs every one of them for SECONDS,
# then prints the executions and findings of each and exits non-zero when
# any fuzzer found something (a crash, a sanitizer report, a broken
# invariant, a hang or running out of memory).
#
#   fuzz/run-fuzzers.sh SECONDS [TARGET...]
#
# The fuzzers are built with preset fuzz, into build/fuzz. Environment:
# WORKERS (fuzzing processes per target, default 1; all targets run at the
# same time), WORKERS_dbfcat, WORKERS_prismcat, WORKERS_z80start (the same
# for one target). The corpora grow in build/fuzz/corpus/TARGET from one run
# to the next; findings go to build/fuzz/findings/TARGET. Run as root, it
# first installs with apt-get what it needs and is missing (clang and its
# fuzzer runtime); not as root, a missing one stops it naming the package.
set -euo pipefail

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [dbfcat|prismcat|z80start ...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(dbfcat prismcat z80start)

top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/fuzz
workers=${WORKERS:-1}
# shellcheck source=tools/lib/apt.sh
. "$top/tools/lib/apt.sh"
install_missing fuzz "${fuzz_needs[@]}"

"$top/tools/build.sh" fuzz >/dev/null

rm -rf "$build/seeds"
"$build/fuzz/make_fuzz_seeds" "$build/seeds"

max_len() {
  case $1 in
    z80start) echo 1024 ;;
    dbfcat) echo 8192 ;;
    *) echo 16384 ;;
  esac
}


# The fuzzing processes of one target.
workers_of() {
  local var=WORKERS_$1
  echo "${!var:-$workers}"
}

# Findings of earlier runs stay in the findings directories; only those of
# this run count.
stamp=$build/run-started
touch "$stamp"

declare -A pids
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  logs=$build/logs/$target
  mkdir -p "$corpus" "$findings" "$logs"
  rm -f "$logs"/*.log
  dictionary=()
  [ -f "$top/fuzz/$target.dict" ] && dictionary=("-dict=$top/fuzz/$target.dict")
  for worker in $(seq 1 "$(workers_of "$target")"); do
    # Each worker is a fuzzing process of its own; they share the corpus.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
      timeout --kill-after=30 $((seconds + 120)) \
      "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(max_len "$target")" "${dictionary[@]}" -print_final_stats=1 \
      -artifact_prefix="$findings/" -seed=$((worker * 7919 + ${#target})) \
      "$corpus" "$build/seeds/$target" >"$logs/worker-$worker.log" 2>&1 &
    pids[$target.$worker]=$!
  done
done

failed=0
declare -A status
for key in "${!pids[@]}"; do
  if wait "${pids[$key]}"; then status[$key]=0; else status[$key]=$?; fi
done

printf '%-10s %8s %8s %14s %9s\n' target workers seconds executions findings
for target in "${targets[@]}"; do
  logs=$build/logs/$target
  findings=$build/findings/$target
  executions=0
  bad_exits=0
  for worker in $(seq 1 "$(workers_of "$target")"); do
    log=$logs/worker-$worker.log
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    # A worker that stopped at a finding may not print its final stats.
    [ -n "$n" ] || n=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    executions=$((executions + ${n:-0}))
    [ "${status[$target.$worker]}" = 0 ] || bad_exits=$((bad_exits + 1))
  done
  artifacts=$(find "$findings" -type f -newer "$stamp" \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' -o -name 'slow-unit-*' \) | wc -l)
  count=$((artifacts > bad_exits ? artifacts : bad_exits))
  printf '%-10s %8s %8s %14s %9s\n' "$target" "$(workers_of "$target")" "$seconds" "$executions" \
    "$count"
  if [ "$count" -gt 0 ]; then
    failed=1
    find "$findings" -type f -newer "$stamp" | sed 's/^/  finding: /'
    for worker in $(seq 1 "$(workers_of "$target")"); do
      [ "${status[$target.$worker]}" = 0 ] ||
        echo "  worker $worker ended with ${status[$target.$worker]}: $logs/worker-$worker.log"
    done
  fi
done
exit $failed
