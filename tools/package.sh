#!/usr/bin/env bash
# Builds the packages of the VORLIK tools and checks them:
#   - needs g++, CMake, Ninja and groff, and mandoc, lintian, unzip and
#     file for its checks: when one is missing, it says so and, as root with
#     apt-get, installs it (saying what it installs first); otherwise, or
#     when the installation fails, it stops with a message that names what
#     to install;
#   - builds the native programs (preset release: hardened, stripped, into
#     build/release), lints the manual pages (groff -ww and mandoc -T lint),
#     makes the Debian package (cpack -G DEB), lists it, checks it with
#     lintian (an E: or W: line fails), unpacks it into a scratch root
#     (dpkg -x), renders the installed manual pages, copies each installed
#     example catalogue to a scratch folder and runs the installed dbfcat or
#     prismcat there, compares everything they print and write with a run of
#     the freshly built programs on the samples and with the expected files
#     of the tests, and runs the installed z80start with a stand-in z80.exe;
#   - where the mingw-w64 cross compiler is installed, cross-builds the
#     Windows programs (preset mingw, into build/mingw), makes the zip
#     (cpack -G ZIP), lists its content and checks that its programs are
#     stripped and its text files (README.txt, LICENSE.txt, the manual pages
#     as text) have CR LF; otherwise says why the zip was skipped (a failure
#     under CI=true).
# Ends with "package: N passed, N failed" and a non-zero exit code on any
# failure.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$top/build/release
win_build=$top/build/mingw

# shellcheck source=tools/lib/report.sh
. "$top/tools/lib/report.sh"
# shellcheck source=tools/lib/apt.sh
. "$top/tools/lib/apt.sh"
finish() {
  report_summary package
  exit
}

# package PRESET DIR GENERATOR LABEL: builds PRESET into its folder DIR and
# makes its package; ends the script on a failure.
package() {
  local preset=$1 dir=$2 generator=$3 label=$4
  mkdir -p "$dir"
  "$top/tools/build.sh" "$preset" > "$dir/package-build.log" 2>&1 \
    || { tail -n 40 "$dir/package-build.log"; report FAIL "$label build"; finish; }
  rm -f "$dir"/*.deb "$dir"/*.zip
  (cd "$dir" && cpack -G "$generator") > "$dir/package-cpack.log" 2>&1 \
    || { cat "$dir/package-cpack.log"; report FAIL "cpack -G $generator"; finish; }
}

# The compiler; groff, which the Windows build renders the manual pages
# with; and for the checks mandoc, lintian, unzip (the zip's content) and
# file (its programs' kind).
install_missing package "${compile_needs[@]}" groff=groff mandoc=mandoc lintian=lintian \
  unzip=unzip file=file || exit 1
programs=(dbfcat prismcat z80start)

# --- native build and the Debian package ------------------------------------
echo "== native build and Debian package in $build"
package release "$build" DEB native

# The manual pages as installed: with the version and date in the header.
echo "== manual pages"
for program in "${programs[@]}"; do
  page=$build/doc/$program.1
  out=""
  grep -q '@' <(head -n 1 "$page") && out+="unfilled header: $(head -n 1 "$page")"
  if command -v groff > /dev/null; then
    out+=$(groff -ww -man -z "$page" 2>&1) || out+=" (groff failed)"
  fi
  out+=${out:+; }$(mandoc -T lint "$page" 2>&1) || out+=" (mandoc -T lint failed)"
  if [[ -z $out ]]; then report ok "$program.1 lints clean"; else report FAIL "$program.1" "$out"; fi
done

debs=("$build"/*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { report FAIL "cpack -G DEB" "no .deb made"; finish; }
report ok "Debian package $(basename "$deb")"

dpkg-deb --field "$deb"
dpkg-deb --contents "$deb"

doc=./usr/share/doc/vorlik-tools
expected=("$doc/README.md" "$doc/LICENSE" "$doc/copyright" "$doc/changelog.Debian.gz")
for program in "${programs[@]}"; do
  expected+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz")
done
expected+=("$doc/examples/warajevo/SOFTWARE.DBF" "$doc/examples/warajevo/ADDITION.DBF"
  "$doc/examples/rainbow/RAINBOW.CFG")
listing=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
missing=""
for path in "${expected[@]}"; do
  grep -qxF "$path" <<< "$listing" || missing+=" $path"
done
if [[ -z $missing ]]; then report ok "package holds ${#expected[@]} expected files"; else report FAIL "package content" "missing:$missing"; fi

depends=$(dpkg-deb --field "$deb" Depends)
if [[ $depends == *libc6* && $depends == *libstdc++6* ]]; then
  report ok "Depends: $depends"
else
  report FAIL "Depends" "'$depends' does not name libc6 and libstdc++6"
fi

# lintian: no error and no warning (information lines are shown, not counted).
if command -v lintian > /dev/null; then
  lint=$(lintian --info "$deb" 2>&1) || true
  [[ -z $lint ]] || echo "$lint"
  if grep -Eq '^[EW]: ' <<< "$lint"; then
    report FAIL "lintian" "$(grep -Ec '^[EW]: ' <<< "$lint") error or warning lines"
  else
    report ok "lintian shows no error and no warning"
  fi
else
  report FAIL "lintian" "not installed (apt-get install lintian)"
fi

root=$build/pkg-root
rm -rf "$root"
mkdir -p "$root"
dpkg -x "$deb" "$root"

# The installed pages render without a warning.
for program in "${programs[@]}"; do
  page=$root/usr/share/man/man1/$program.1.gz
  [[ -f $page ]] || continue
  if command -v man > /dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null) || warnings+=" (man failed)"
  else
    warnings=$(gzip -dc "$page" | groff -ww -man -z 2>&1) || warnings+=" (groff failed)"
  fi
  if [[ -z $warnings ]]; then report ok "installed $program.1.gz renders"; else report FAIL "installed $program.1.gz" "$warnings"; fi
done

# --- the installed converters on the installed examples ---------------------
# As the manual pages tell a user: copy an example to a folder of one's own
# and run the program there. The built programs run on freshly made samples.
work=$build/pkg-runs
rm -rf "$work"
mkdir -p "$work/installed"
examples=$root/usr/share/doc/vorlik-tools/examples
[[ -d $examples ]] && cp -R "$examples/." "$work/installed/"
"$build/tools/make_samples" "$work/built"

# run_converter NAME PROGRAM SAMPLE_DIR: runs PROGRAM there; the exit code,
# standard output and standard error go into SAMPLE_DIR/../NAME.*.
run_converter() {
  local name=$1 program=$2 dir=$3 status=0
  (cd "$dir" && "$program" > "$dir/../$name.stdout" 2> "$dir/../$name.stderr") || status=$?
  echo "$status" > "$dir/../$name.status"
}

# check_converter PROGRAM SAMPLE BUILT_PROGRAM GOLDEN FILE...
check_converter() {
  local program=$1 sample=$2 built=$3 golden=$4
  shift 4
  if [[ ! -d $work/installed/$sample ]]; then
    report FAIL "$program" "the package holds no example $sample"
    return
  fi
  run_converter "$program" "$root/usr/bin/$program" "$work/installed/$sample"
  run_converter "$program" "$built" "$work/built/$sample"
  local problems="" name
  expect_clean_run "$(cat "$work/installed/$program.status")" "$work/installed/$program.stderr"
  for name in status stdout stderr; do
    cmp -s "$work/installed/$program.$name" "$work/built/$program.$name" \
      || problems+=" $name differs from the built program's;"
  done
  diff -r "$work/installed/$sample" "$work/built/$sample" > /dev/null \
    || problems+=" files differ from the built program's;"
  for name in "$@"; do
    [[ -f $work/installed/$sample/$name ]] || problems+=" no $name written;"
  done
  if [[ -d $golden ]]; then
    expect_golden "$golden" "$work/installed/$program.stdout" "$work/installed/$sample" "$@"
  fi
  report_problems "installed $program on a copy of the installed example $sample"
}

echo "== installed programs in $root"
for program in "${programs[@]}"; do
  case $program in
    dbfcat)
      check_converter dbfcat warajevo "$build/warajevo/dbfcat" "$top/tests/warajevo/golden/sample" \
        WARABASE.DAT PATHS.INI
      ;;
    prismcat)
      check_converter prismcat rainbow "$build/rainbow/prismcat" "$top/tests/rainbow/golden/sample" \
        RAINBASE.DAT PATHS.INI
      ;;
    z80start)
      # A stand-in z80.exe on PATH records the arguments it was started with.
      mkdir -p "$work/bin"
      cat > "$work/bin/z80.exe" << 'EOF'
#!/bin/sh
printf '[%s]\n' "$@" > "$Z80_RECORD.tmp" && mv "$Z80_RECORD.tmp" "$Z80_RECORD"
EOF
      chmod +x "$work/bin/z80.exe"
      status=0
      PATH="$work/bin:$PATH" Z80_RECORD="$work/z80.args" \
        "$root/usr/bin/z80start" 'Lunar Orchard.z80' -x || status=$?
      for _ in $(seq 50); do
        [[ -f $work/z80.args ]] && break
        sleep 0.1
      done
      got=$(cat "$work/z80.args" 2> /dev/null || echo "(nothing recorded)")
      if [[ $status == 0 && $got == $'[Lunar Orchard.z80]\n[-x]' ]]; then
        report ok "installed z80start starts z80.exe with its arguments"
      else
        report FAIL "installed z80start" "exit code $status, z80.exe received: $got"
      fi
      ;;
  esac
done

# --- the Windows zip --------------------------------------------------------
echo "== Windows zip"
# skip_zip REASON: not a failure on a developer's machine, but under CI.
skip_zip() {
  if [[ ${CI:-} == true ]]; then
    report FAIL "Windows zip" "skipped under CI: $1"
  else
    echo "SKIPPED: Windows zip ($1)"
  fi
}
# The -posix variant: the toolchain file takes no other (std::thread).
if ! command -v i686-w64-mingw32-g++-posix > /dev/null; then
  skip_zip "i686-w64-mingw32-g++-posix not found; install mingw-w64"
else
  package mingw "$win_build" ZIP Windows
  zips=("$win_build"/*.zip)
  zip_file=${zips[0]}
  if [[ ! -f $zip_file ]]; then
    report FAIL "cpack -G ZIP" "no zip made"
  else
    unzip -l "$zip_file"
    names=$(unzip -Z1 "$zip_file")
    top_dir=$(basename "$zip_file" .zip)
    texts=(README.txt LICENSE.txt dbfcat.txt prismcat.txt z80start.txt)
    exes=(dbfcat.exe prismcat.exe z80start.exe)
    problems=""
    for name in "${texts[@]}" "${exes[@]}"; do
      grep -qxF "$top_dir/$name" <<< "$names" || problems+=" no $name;"
    done
    check=$win_build/zip-check
    rm -rf "$check"
    unzip -q "$zip_file" -d "$check"
    for name in "${texts[@]}"; do
      file=$check/$top_dir/$name
      [[ -f $file ]] || continue
      # Every line ends with CR LF: no LF without its CR before it.
      if [[ ! -s $file ]] || grep -q $'[^\r]$' "$file" || grep -q '^$' "$file"; then
        problems+=" $name has lines without CR LF;"
      fi
    done
    for name in "${exes[@]}"; do
      file=$check/$top_dir/$name
      [[ -f $file ]] || continue
      file "$file" | grep -q 'PE32 executable' || problems+=" $name is not a 32-bit Windows program;"
      sections=$(i686-w64-mingw32-objdump -h "$file" 2> /dev/null | grep -c ' \.debug_' || true)
      [[ $sections -eq 0 ]] || problems+=" $name has $sections debug sections;"
    done
    if [[ -z $problems ]]; then
      report ok "Windows zip $(basename "$zip_file"): stripped programs, CR LF texts and manual pages"
    else
      report FAIL "Windows zip" "${problems# }"
    fi
  fi
fi

finish
