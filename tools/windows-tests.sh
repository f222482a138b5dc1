#!/usr/bin/env bash
# Builds the 32-bit Windows programs with mingw-w64 and tests them under wine.
#
#   tools/windows-tests.sh            build preset mingw (into build/mingw) and run the tests
#
# Where the cross compiler or wine is missing, the tests are reported as
# skipped (with the reason) and the script ends with exit code 0; under CI
# (CI=true) a skip is a failure, exit code 1. tools/install-windows-tools.sh
# installs both. Every wine run of the script shares one wine server, started
# before the first of them and ended at the end. The end-to-end test
# programs come from the native build of preset default (build/default).
# The wine prefix lives in the build directory and is created once, on the
# first run; later runs reuse it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/mingw
# The native build whose end-to-end test programs are run against the Windows builds.
native=$root/build/default

skip() {
  if [[ ${CI:-} == true ]]; then
    echo "FAIL windows tests skipped under CI: $1"
    exit 1
  fi
  echo "SKIPPED: windows tests ($1)"
  exit 0
}

# The -posix variant: the toolchain file takes no other (std::thread).
command -v i686-w64-mingw32-g++-posix > /dev/null ||
  skip "i686-w64-mingw32-g++-posix not found; install mingw-w64"
command -v wine > /dev/null || skip "wine not found; install wine and wine32"
command -v cmake > /dev/null || skip "cmake not found"
# The build renders the manual pages as the text files of the zip.
command -v groff > /dev/null || skip "groff not found; install groff"

export WINEPREFIX=$build/wine-prefix
export WINEDEBUG=-all
export WINEARCH=win32
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# shellcheck source=tools/lib/report.sh
. "$root/tools/lib/report.sh"

# Runs a Windows program under wine, never longer than five minutes, with
# standard input from /dev/null: under wine in a terminal a converter is
# alone on a console that is its input and output, as after a double-click,
# and would wait for Enter at its end.
run_wine() {
  timeout 300 wine "$@" < /dev/null
}

build_programs() {
  echo "== cross build in $build"
  "$root/tools/build.sh" mingw
}

# Starts the wine server of the prefix for the whole run, so that wine
# starts its services once and not for every program run: a server left
# from an earlier run (still alive for its few seconds) is ended first.
# Without a server of its own, every case would pay for the services'
# start, and services started by a case would hold that case's pipes.
start_wine_server() {
  mkdir -p "$WINEPREFIX"
  if ! wineserver -p 2> /dev/null; then
    wineserver -k 2> /dev/null || true
    wineserver -w 2> /dev/null || true
    wineserver -p || { echo "FAIL the wine server could not be started"; exit 1; }
  fi
  # A second server cannot start while the first is running.
  if wineserver -p 2> /dev/null; then
    wineserver -k 2> /dev/null || true
    echo "FAIL the persistent wine server is not running"
    exit 1
  fi
  trap 'wineserver -k 2> /dev/null || true' EXIT
}

prepare_prefix() {
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "== creating the wine prefix $WINEPREFIX (once)"
    timeout 300 wineboot --init < /dev/null > "$build/wineboot.log" 2>&1 || {
      cat "$build/wineboot.log"
      echo "FAIL wine prefix could not be created"
      exit 1
    }
  fi
  # wine alone runs 64-bit programs only; the 32-bit ones need wine32. The
  # fake emulator, started without Z80_RECORD, ends at once with exit code 2.
  local status=0
  env -u Z80_RECORD timeout 300 wine "$build/windows-tests/z80.exe" < /dev/null > /dev/null 2>&1 ||
    status=$?
  [[ $status -eq 2 ]] || skip "wine cannot run 32-bit programs (exit code $status); install wine32"
}

# Z80START: the runner starts z80start.exe with raw command lines and checks
# what the fake z80.exe beside it received.
run_launcher_tests() {
  echo "== z80start.exe"
  local dir=$build/windows-tests
  cp "$build/launcher/z80start.exe" "$dir/z80start.exe"
  run_test_program "$dir/z80start_wine_test.exe"
}

# count_results TEXT: shows and counts the "ok   NAME" and "FAIL NAME:
# DETAIL" lines of a test program's output.
count_results() {
  echo "$1" | sed -n '/^\(ok  \|FAIL\) /p'
  passed=$((passed + $(grep -c '^ok ' <<< "$1" || true)))
  failed=$((failed + $(grep -c '^FAIL ' <<< "$1" || true)))
}

# run_test_program EXE: runs a Windows test program that prints one such
# line per case, and counts them.
run_test_program() {
  local out status=0
  out=$(run_wine "$1" 2>&1) || status=$?
  count_results "$out"
  if [[ $status -ne 0 ]] && ! grep -q '^FAIL ' <<< "$out"; then
    echo "$out"
    report FAIL "$(basename "$1")" "ended with exit code $status"
  fi
}

# dbfcat.exe and the lock on its outputs: the test program holds the lock
# on WARABASE.DAT of a sample folder and starts dbfcat.exe there: to see
# it wait and go on, under that lock and under a shared one, and to end it
# by Ctrl-C while it waits. Wine
# delivers Ctrl-C only where the console is a terminal: that case runs
# under script(1), which gives it one, and its lines come in a file.
run_lock_tests() {
  echo "== dbfcat.exe and the output lock"
  local maker=$build/tools/make_samples.exe
  if [[ ! -e $maker ]]; then
    echo "not run: the lock cases (no $maker)"
    return 0
  fi
  local work=$build/wine-runs/lock folder
  rm -rf "$work"
  for folder in wait wait-shared ctrl-c; do
    samples_in "$work/$folder"
  done
  local tests=$work/converter_lock_wine_test.exe
  cp "$build/warajevo/dbfcat.exe" "$build/windows-tests/converter_lock_wine_test.exe" "$work/"
  cp "$root/tests/warajevo/golden/sample/WARABASE.DAT" "$work/WARABASE.golden"
  run_test_program "$tests"
  if ! command -v script > /dev/null; then
    echo "not run: the Ctrl-C case (no script(1) to give it a terminal)"
    return 0
  fi
  local status=0
  timeout 300 script -qec "wine $(printf %q "$tests") ctrl-c" /dev/null > /dev/null 2>&1 ||
    status=$?
  if [[ -s $work/ctrl-c-results.txt ]]; then
    count_results "$(cat "$work/ctrl-c-results.txt")"
  else
    report FAIL "the Ctrl-C case" "no results (exit code $status)"
  fi
}

# ---------------------------------------------------------------------------
# Hook for the converters' tests under wine: run dbfcat.exe and prismcat.exe
# from $build on their end-to-end cases and compare with the expected bytes.
# Use run_wine to start a program and report ok|FAIL to count a result.
# ---------------------------------------------------------------------------
run_converter_tests() {
  echo "== converters"
  sample_case "dbfcat.exe on the Warajevo sample" "$build/warajevo/dbfcat.exe" warajevo \
    "$root/tests/warajevo/golden/sample" WARABASE.DAT PATHS.INI
  sample_case "prismcat.exe on the ZX-Rainbow sample" "$build/rainbow/prismcat.exe" rainbow \
    "$root/tests/rainbow/golden/sample" RAINBASE.DAT PATHS.INI
  sample_case --read-only "dbfcat.exe on the Warajevo sample with read-only tables" \
    "$build/warajevo/dbfcat.exe" warajevo "$root/tests/warajevo/golden/sample" WARABASE.DAT PATHS.INI
  sample_case --read-only "prismcat.exe on the ZX-Rainbow sample with read-only tables" \
    "$build/rainbow/prismcat.exe" rainbow "$root/tests/rainbow/golden/sample" RAINBASE.DAT PATHS.INI
  end_to_end_case "dbfcat.exe on the end-to-end cases" "$native/tests/warajevo/warajevo_tests" \
    "DbfcatRun.*:-$not_on_windows"
  end_to_end_case "prismcat.exe on the end-to-end cases" "$native/tests/rainbow/rainbow_tests" \
    "PrismcatRun.*:-$not_on_windows"
  end_to_end_case "dbfcat.exe and prismcat.exe answer their command line" \
    "$native/tests/platform/program_options_tests" "ProgramOptions.*:-$not_on_windows"
  folder_case
  lookalike_folder_case
  large_addition_case
  device_table_case
  invalid_folder_name_case
  slash_argument_case
  hidden_console_case
  dropped_file_case
  end_mark_case
}

# all_there LABEL PATH...: whether every PATH a case needs is there; says
# which is not, and that the case is not run, otherwise.
all_there() {
  local label=$1 missing
  shift
  for missing in "$@"; do
    if [[ ! -e $missing ]]; then
      echo "not run: $label (no $missing)"
      return 1
    fi
  done
}

# samples_in DIR: DIR made anew, holding the sample catalogues that
# make_samples.exe writes (warajevo/, rainbow/ ...).
samples_in() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$1" && run_wine "$build/tools/make_samples.exe" . > /dev/null)
}

# given_folder_run EXE GOLDEN WORK FOLDER: EXE run in WORK with FOLDER (a
# Warajevo sample there) as its argument, arguments in UTF-8; adds to
# $problems what differs from a clean run with the bytes of GOLDEN.
given_folder_run() {
  local exe=$1 golden=$2 work=$3 folder=$4 status=0
  (cd "$work" && LC_ALL=C.UTF-8 run_wine "$exe" "$folder" > "$work/stdout" \
    2> "$work/stderr") || status=$?
  expect_clean_run "$status" "$work/stderr"
  expect_golden "$golden" "$work/stdout" "$work/$folder" WARABASE.DAT PATHS.INI
}

# dbfcat.exe started above the Warajevo sample, in a folder whose name no
# ANSI code page of a Western system can spell, with the sample's folder as
# its argument: the same bytes as the run in the sample's folder. Wine hands
# the program its arguments from the UTF-8 of the terminal's locale.
folder_case() {
  local label="dbfcat.exe given a folder outside the ANSI code page"
  local exe=$build/warajevo/dbfcat.exe maker=$build/tools/make_samples.exe
  local golden=$root/tests/warajevo/golden/sample
  all_there "$label" "$exe" "$maker" "$golden" || return 0
  # "Katalog" in Cyrillic letters, as UTF-8 bytes.
  local work=$build/wine-runs/folder folder=$'\xd0\x9a\xd0\xb0\xd1\x82\xd0\xb0\xd0\xbb\xd0\xbe\xd0\xb3'
  rm -rf "$work"
  samples_in "$work/$folder"
  local problems=""
  given_folder_run "$exe" "$golden" "$work" "$folder/warajevo"
  report_problems "$label"
}

# dbfcat.exe given folders whose names begin with a letter outside the ANSI
# code page that the ANSI command line spells as "-" or "/" (its closest
# letter there): each is a folder like any other, converted as the sample
# is, not a refused option. "－－help" is such a folder too, not --help.
lookalike_folder_case() {
  local label="dbfcat.exe given folders that begin with letters like - and /"
  local exe=$build/warajevo/dbfcat.exe maker=$build/tools/make_samples.exe
  local golden=$root/tests/warajevo/golden/sample
  all_there "$label" "$exe" "$maker" "$golden" || return 0
  # U+2212 minus sign, U+FF0D fullwidth hyphen-minus (twice), U+FF0F
  # fullwidth solidus, as UTF-8 bytes.
  local work=$build/wine-runs/lookalike folder problems=""
  local folders=($'\xe2\x88\x92Games' $'\xef\xbc\x8d\xef\xbc\x8dhelp' $'\xef\xbc\x8fGames')
  rm -rf "$work"
  samples_in "$work/samples"
  for folder in "${folders[@]}"; do
    # The folder holds the catalogue itself, so that it is the whole argument.
    cp -r "$work/samples/warajevo" "$work/$folder"
    local before=$problems
    given_folder_run "$exe" "$golden" "$work" "$folder"
    [[ $problems == "$before" ]] || problems+=" (in the run given $folder);"
  done
  report_problems "$label"
}

# dbfcat.exe on the Warajevo sample whose ADDITION.DBF is grown to 1 GiB,
# the largest that the manual lets it be, by zero bytes after its records
# (sparse, so it costs no disk): no zero record answers a lookup, so the
# run gives the sample's bytes. The table is held whole in memory, which a
# 32-bit program must find in its address space.
large_addition_case() {
  local label="dbfcat.exe with an ADDITION.DBF of 1 GiB"
  local exe=$build/warajevo/dbfcat.exe maker=$build/tools/make_samples.exe
  local golden=$root/tests/warajevo/golden/sample
  all_there "$label" "$exe" "$maker" "$golden" || return 0
  local work=$build/wine-runs/large-addition status=0 problems=""
  samples_in "$work"
  truncate -s 1G "$work/warajevo/ADDITION.DBF"
  (cd "$work/warajevo" && run_wine "$exe" > "$work/stdout" 2> "$work/stderr") || status=$?
  expect_clean_run "$status" "$work/stderr"
  expect_golden "$golden" "$work/stdout" "$work/warajevo" WARABASE.DAT PATHS.INI
  rm -f "$work/warajevo/ADDITION.DBF"
  report_problems "$label"
}

# prismcat.exe on the ZX-Rainbow sample whose RAINBOW.CFG names the NUL
# device as its main file: a device is no table (it would read as an empty
# one and the run would end as converted), so the run fails at the open of
# that table, exit code 1, and leaves every file of the folder as it was.
device_table_case() {
  local label="prismcat.exe refuses the NUL device named as a table"
  local exe=$build/rainbow/prismcat.exe maker=$build/tools/make_samples.exe
  all_there "$label" "$exe" "$maker" || return 0
  local work=$build/wine-runs/device-table status=0 problems=""
  samples_in "$work"
  sed -i 's/^<Mainfile-path> = .*\r$/<Mainfile-path> = NUL\r/' "$work/rainbow/RAINBOW.CFG"
  grep -q '^<Mainfile-path> = NUL' "$work/rainbow/RAINBOW.CFG" ||
    problems+=" the sample's RAINBOW.CFG has no <Mainfile-path> line to change;"
  cp -r "$work/rainbow" "$work/before"
  (cd "$work/rainbow" && run_wine "$exe" > "$work/stdout" 2> "$work/stderr") || status=$?
  [[ $status -eq 1 ]] || problems+=" exit code $status, want 1;"
  printf 'Open table file NUL: Invalid argument\n' | cmp -s - "$work/stderr" ||
    problems+=" standard error: $(head -c 200 "$work/stderr");"
  diff -r "$work/before" "$work/rainbow" > /dev/null || problems+=" a file of the folder changed;"
  report_problems "$label"
}

# dbfcat.exe given folder names that Windows cannot hold (wildcards, a
# pipe): the name is refused as invalid, not reported as an input/output
# error, exit code 1, nothing on standard output and no file left behind.
invalid_folder_name_case() {
  local label="dbfcat.exe given a folder name with characters Windows refuses"
  local exe=$build/warajevo/dbfcat.exe
  all_there "$label" "$exe" || return 0
  local work=$build/wine-runs/invalid-name name problems=""
  for name in 'Games*' 'Game?' 'Tapes|Disks'; do
    local status=0
    rm -rf "$work"
    mkdir -p "$work/run"
    (cd "$work/run" && run_wine "$exe" "$name" > "$work/stdout" 2> "$work/stderr") || status=$?
    [[ $status -eq 1 ]] || problems+=" exit code $status for $name;"
    printf 'Open folder %s: Invalid argument\n' "$name" | cmp -s - "$work/stderr" ||
      problems+=" standard error for $name: $(head -c 200 "$work/stderr");"
    [[ ! -s $work/stdout ]] || problems+=" standard output for $name: $(head -c 200 "$work/stdout");"
    [[ -z $(ls -A "$work/run") ]] || problems+=" files left for $name: $(ls -A "$work/run");"
  done
  report_problems "$label"
}

# dbfcat.exe given arguments that begin with "/": "/?" is --help, with the
# same text and exit code 0; any other is refused as an option, exit code 2,
# and is never entered as a folder.
slash_argument_case() {
  local label="dbfcat.exe takes /? as --help and refuses other arguments that begin with /"
  local exe=$build/warajevo/dbfcat.exe
  all_there "$label" "$exe" || return 0
  local work=$build/wine-runs/slash argument status problems=""
  rm -rf "$work"
  mkdir -p "$work/run"
  local i=0
  for argument in --help '/?'; do
    status=0
    (cd "$work/run" && run_wine "$exe" "$argument" > "$work/help$i" 2> "$work/stderr") ||
      status=$?
    [[ $status -eq 0 ]] || problems+=" exit code $status for $argument;"
    [[ ! -s $work/stderr ]] || problems+=" standard error for $argument: $(head -c 200 "$work/stderr");"
    i=$((i + 1))
  done
  grep -q -- '--help, -h, /?' "$work/help0" || problems+=" --help does not list /?;"
  cmp -s "$work/help0" "$work/help1" || problems+=" /? does not print the text of --help;"
  for argument in /x /help /Games; do
    status=0
    (cd "$work/run" && run_wine "$exe" "$argument" > "$work/stdout" 2> "$work/stderr") || status=$?
    [[ $status -eq 2 ]] || problems+=" exit code $status for $argument, want 2;"
    printf "dbfcat: unrecognized argument '%s'\nTry 'dbfcat --help' for more information.\n" \
      "$argument" | cmp -s - "$work/stderr" ||
      problems+=" standard error for $argument: $(head -c 200 "$work/stderr");"
    [[ ! -s $work/stdout ]] || problems+=" standard output for $argument: $(head -c 200 "$work/stdout");"
  done
  [[ -z $(ls -A "$work/run") ]] || problems+=" files left: $(ls -A "$work/run");"
  report_problems "$label"
}

# dbfcat.exe alone on a console that is a terminal, its input and output,
# but whose window is not visible (wine shows none; on Windows, a program
# started hidden): nobody could press Enter there, so the run does not wait
# for it and ends at once, exit code 0 for --version.
hidden_console_case() {
  local label="dbfcat.exe on a console without a visible window does not wait for Enter"
  local exe=$build/warajevo/dbfcat.exe
  all_there "$label" "$exe" || return 0
  if ! command -v script > /dev/null; then
    echo "not run: $label (no script(1) to give it a terminal)"
    return 0
  fi
  local work=$build/wine-runs/hidden-console status=0 problems=""
  rm -rf "$work"
  mkdir -p "$work"
  timeout 60 script -qec "wine $(printf %q "$exe") --version" /dev/null < /dev/null \
    > "$work/terminal" 2>&1 || status=$?
  [[ $status -eq 0 ]] || problems+=" exit code $status (124: still waiting after 60 s);"
  grep -q 'dbfcat (VORLIK tools) ' "$work/terminal" || problems+=" no version line;"
  ! grep -q 'Press Enter' "$work/terminal" || problems+=" it asked for Enter;"
  report_problems "$label"
}

# dbfcat.exe given SOFTWARE.DBF of the Warajevo sample by a path with
# backslashes, as Explorer hands over a file dropped onto the program: a
# relative one and a whole one with its drive. The run converts the
# catalogue of the file's folder, with the sample's bytes.
dropped_file_case() {
  local label="dbfcat.exe given SOFTWARE.DBF by a Windows path converts its folder"
  local exe=$build/warajevo/dbfcat.exe maker=$build/tools/make_samples.exe
  local golden=$root/tests/warajevo/golden/sample
  all_there "$label" "$exe" "$maker" "$golden" || return 0
  local work=$build/wine-runs/dropped-file argument problems=""
  local whole="Z:${work//\//\\}\\warajevo\\SOFTWARE.DBF"
  for argument in 'warajevo\SOFTWARE.DBF' "$whole"; do
    local status=0
    samples_in "$work"
    (cd "$work" && run_wine "$exe" "$argument" > "$work/stdout" 2> "$work/stderr") || status=$?
    local before=$problems
    expect_clean_run "$status" "$work/stderr"
    expect_golden "$golden" "$work/stdout" "$work/warajevo" WARABASE.DAT PATHS.INI
    [[ $problems == "$before" ]] || problems+=" (in the run given $argument);"
  done
  report_problems "$label"
}

# dbfcat.exe on the Warajevo sample with its records taken out and a
# PATHS.INI that ends in a DOS end-of-file mark: the run has no line to
# add, and the mark is removed all the same (the file is cut before it),
# leaving "[VORLIK]" and its line break; WARABASE.DAT is made, empty.
end_mark_case() {
  local label="dbfcat.exe with nothing to add removes the end mark of PATHS.INI"
  local exe=$build/warajevo/dbfcat.exe maker=$build/tools/make_samples.exe
  all_there "$label" "$exe" "$maker" || return 0
  local work=$build/wine-runs/end-mark status=0 problems="" header
  samples_in "$work"
  local table=$work/warajevo/SOFTWARE.DBF
  # The header's length (bytes 8 and 9), its record count (bytes 4 to 7) set
  # to 0, and the table's end mark right after the header.
  header=$(od -An -tu2 -j8 -N2 "$table" | tr -d ' ')
  printf '\0\0\0\0' | dd of="$table" bs=1 seek=4 conv=notrunc status=none
  truncate -s "$header" "$table"
  printf '\x1a' >> "$table"
  printf '[VORLIK]\r\n\x1a' > "$work/warajevo/PATHS.INI"
  (cd "$work/warajevo" && run_wine "$exe" > "$work/stdout" 2> "$work/stderr") || status=$?
  expect_clean_run "$status" "$work/stderr"
  grep -q '^Number of records processed: 0' "$work/stdout" || problems+=" records were read;"
  printf '[VORLIK]\r\n' | cmp -s - "$work/warajevo/PATHS.INI" ||
    problems+=" PATHS.INI: $(od -c "$work/warajevo/PATHS.INI" | head -3 | tr '\n' ' ');"
  [[ -f $work/warajevo/WARABASE.DAT && ! -s $work/warajevo/WARABASE.DAT ]] ||
    problems+=" WARABASE.DAT is not there, or not empty;"
  report_problems "$label"
}

# Cases that depend on POSIX behaviour: a directory opened as a file (Windows
# refuses the open itself), RLIMIT_FSIZE and the umask.
not_on_windows="*UnreadableFiles*:*FullDestination*:*CannotGrow*:*OrdinaryDataFile*:*Posix*"

# end_to_end_case LABEL TESTS FILTER: runs the native end-to-end test program
# TESTS with the Windows builds of the converters in place of the native ones.
end_to_end_case() {
  local label=$1 tests=$2 filter=$3
  if [[ ! -x $tests ]]; then
    echo "not run: $label (no $tests; build the native tests first)"
    return 0
  fi
  local out status=0
  out=$(VORLIK_PROGRAM_WRAPPER=wine \
    VORLIK_PROGRAM_MAP="dbfcat=$build/warajevo/dbfcat.exe;prismcat=$build/rainbow/prismcat.exe" \
    timeout 1200 "$tests" --gtest_filter="$filter" 2>&1) || status=$?
  if [[ $status -eq 0 ]] && grep -q '^\[  PASSED  \]' <<< "$out"; then
    report ok "$label ($(grep -c '^\[       OK \]' <<< "$out" || true) cases)"
  else
    grep -E '^\[  FAILED  \]|Failure|Which is' <<< "$out" | head -40
    report FAIL "$label" "exit code $status"
  fi
}

# sample_case [--read-only] LABEL EXE SAMPLE GOLDEN FILE...: writes the
# bundled samples with make_samples.exe (with --read-only, every file of the
# SAMPLE directory is made read-only, as a catalogue copied from a CD-ROM
# is), runs EXE in the SAMPLE directory of them and compares each
# FILE it leaves there with the one in GOLDEN, and its standard output with
# GOLDEN/stdout where that exists. The run must end with exit code 0,
# write nothing to standard error and leave each FILE writable.
sample_case() {
  local read_only=false
  if [[ $1 == --read-only ]]; then
    read_only=true
    shift
  fi
  local label=$1 exe=$2 sample=$3 golden=$4
  shift 4
  local maker=$build/tools/make_samples.exe
  all_there "$label" "$exe" "$maker" "$golden" || return 0
  local work=$build/wine-runs/$sample
  $read_only && work+=-read-only
  samples_in "$work"
  # Wine shows a file without write permission as read-only.
  if $read_only; then find "$work/$sample" -type f -exec chmod a-w {} +; fi
  local status=0 problems=""
  (cd "$work/$sample" && run_wine "$exe" > "$work/stdout" 2> "$work/stderr") || status=$?
  expect_clean_run "$status" "$work/stderr"
  expect_golden "$golden" "$work/stdout" "$work/$sample" "$@"
  # The outputs are made writable, as the next run has to append to them:
  # wine keeps a file that Windows marks read-only without the owner's
  # write permission.
  local name
  for name in "$@"; do
    [[ ! -e $work/$sample/$name || $(stat -c %A "$work/$sample/$name") == ??w* ]] ||
      problems+=" $name was made read-only;"
  done
  report_problems "$label"
}

start=$SECONDS
build_programs
built=$SECONDS
start_wine_server
prepare_prefix
run_launcher_tests
run_converter_tests
run_lock_tests
echo "windows tests took $((SECONDS - start)) s (cross build $((built - start)) s, wine runs $((SECONDS - built)) s)"
report_summary windows
