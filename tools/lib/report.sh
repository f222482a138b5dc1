# shellcheck shell=bash
# Counting results in the check scripts (tools/package.sh,
# tools/windows-tests.sh): source this file, call report for each check,
# and end with report_summary NAME.

passed=0
failed=0

# report ok|FAIL NAME [DETAIL]: prints the result and counts it.
report() {
  if [[ $1 == ok ]]; then
    passed=$((passed + 1))
    echo "ok   $2"
  else
    failed=$((failed + 1))
    echo "FAIL $2${3:+: $3}"
  fi
}

# report_summary NAME: prints "NAME: N passed, N failed"; its exit code is
# non-zero when a check failed or none passed.
report_summary() {
  echo "$1: $passed passed, $failed failed"
  [[ $failed -eq 0 && $passed -gt 0 ]]
}

# The checks of one program run append what is wrong to the caller's
# `problems` (" what;" each), and report_problems reports them as one result.

# expect_clean_run STATUS STDERR_FILE: the run ended with exit code 0 and
# wrote nothing to standard error.
expect_clean_run() {
  [[ $1 -eq 0 ]] || problems+=" exit code $1;"
  [[ ! -s $2 ]] || problems+=" standard error: $(head -c 200 "$2");"
}

# expect_golden GOLDEN STDOUT_FILE DIR FILE...: each FILE in DIR is the one
# in GOLDEN, and the standard output is GOLDEN/stdout where that exists.
expect_golden() {
  local golden=$1 stdout=$2 dir=$3 name
  shift 3
  for name in "$@"; do
    cmp -s "$golden/$name" "$dir/$name" || problems+=" $name differs from $golden;"
  done
  if [[ -f $golden/stdout ]]; then
    cmp -s "$golden/stdout" "$stdout" || problems+=" standard output differs from $golden;"
  fi
}

# report_problems NAME: ok when `problems` is empty, else FAIL with them.
report_problems() {
  if [[ -z $problems ]]; then
    report ok "$1"
  else
    report FAIL "$1" "${problems# }"
  fi
}
