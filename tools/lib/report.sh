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
