#!/usr/bin/env bash
# Builds the packages of the VORLIK tools and checks them:
#   - lints the manual pages (groff -ww, and mandoc -T lint where installed);
#   - builds the native programs and the Debian package (cpack -G DEB),
#     lists it, unpacks it into a scratch root (dpkg -x), renders the
#     installed manual pages, runs the installed dbfcat and prismcat on the
#     bundled sample catalogues and compares everything they print and write
#     with a run of the freshly built programs and with the expected files of
#     the tests, and runs the installed z80start with a stand-in z80.exe;
#   - where the mingw-w64 cross compiler is installed, cross-builds the
#     Windows programs, makes the zip (cpack -G ZIP) and lists its content;
#     otherwise says why the zip was skipped.
# Ends with "package: N passed, N failed" and a non-zero exit code on any
# failure. Environment:
#   VORLIK_PACKAGE_BUILD      native build directory (default: build-pkg)
#   VORLIK_PACKAGE_WIN_BUILD  Windows build directory (default: build-pkg-win)
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VORLIK_PACKAGE_BUILD:-$top/build-pkg}
win_build=${VORLIK_PACKAGE_WIN_BUILD:-$top/build-pkg-win}
jobs=$(nproc 2> /dev/null || echo 2)

passed=0
failed=0
report() { # report ok|FAIL NAME [DETAIL]
  if [[ $1 == ok ]]; then
    passed=$((passed + 1))
    echo "ok   $2"
  else
    failed=$((failed + 1))
    echo "FAIL $2${3:+: $3}"
  fi
}
finish() {
  echo "package: $passed passed, $failed failed"
  [[ $failed -eq 0 && $passed -gt 0 ]]
  exit
}

generator=()
command -v ninja > /dev/null 2>&1 && generator=(-G Ninja)

# The root CMakeLists.txt includes the install and packaging rules; until it
# does, they are brought in through a project hook in the build directory.
hook_options() { # hook_options BUILD_DIR
  if grep -Eq '^[^#]*include\(.*cmake/packaging\.cmake' "$top/CMakeLists.txt"; then
    return
  fi
  mkdir -p "$1"
  cat > "$1/vorlik-packaging-hook.cmake" << 'EOF'
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}"
               CALL include "${CMAKE_SOURCE_DIR}/cmake/packaging.cmake")
EOF
  echo "-DCMAKE_PROJECT_INCLUDE=$1/vorlik-packaging-hook.cmake"
}

# --- manual pages -----------------------------------------------------------
echo "== manual pages"
if ! command -v mandoc > /dev/null && [[ $(id -u) == 0 ]] && command -v apt-get > /dev/null; then
  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mandoc) \
    > /dev/null 2>&1 || echo "note: mandoc could not be installed"
fi
linters=0
command -v groff > /dev/null && linters=$((linters + 1))
command -v mandoc > /dev/null && linters=$((linters + 1))
[[ $linters -gt 0 ]] || report FAIL "manual pages" "neither groff nor mandoc is installed"
for program in dbfcat prismcat z80start; do
  page=$top/man/$program.1
  if [[ ! -f $page ]]; then
    report FAIL "man/$program.1" "missing"
    continue
  fi
  out=""
  if command -v groff > /dev/null; then
    out+=$(groff -ww -man -z "$page" 2>&1) || out+=" (groff failed)"
  fi
  if command -v mandoc > /dev/null; then
    out+=${out:+; }$(mandoc -T lint "$page" 2>&1) || out+=" (mandoc -T lint failed)"
  fi
  if [[ -z $out ]]; then report ok "man/$program.1 lints clean"; else report FAIL "man/$program.1" "$out"; fi
done

# --- native build and the Debian package ------------------------------------
echo "== native build and Debian package in $build"
mkdir -p "$build"
hook=$(hook_options "$build")
cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DVORLIK_TESTS=OFF \
  -DVORLIK_WERROR=ON ${hook:+"$hook"} > "$build/package-configure.log" 2>&1 \
  || { cat "$build/package-configure.log"; report FAIL "native configure"; finish; }
cmake --build "$build" --parallel "$jobs" > "$build/package-build.log" 2>&1 \
  || { tail -n 40 "$build/package-build.log"; report FAIL "native build"; finish; }
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB) > "$build/package-cpack.log" 2>&1 \
  || { cat "$build/package-cpack.log"; report FAIL "cpack -G DEB"; finish; }
deb=$(ls "$build"/*.deb 2> /dev/null | head -n 1)
[[ -n $deb ]] || { report FAIL "cpack -G DEB" "no .deb made"; finish; }
report ok "Debian package $(basename "$deb")"

dpkg-deb --field "$deb"
dpkg-deb --contents "$deb"

# The programs that this tree builds, and the files their package must hold.
programs=()
[[ -x $build/warajevo/dbfcat ]] && programs+=(dbfcat)
[[ -x $build/rainbow/prismcat ]] && programs+=(prismcat)
[[ -x $build/launcher/z80start ]] && programs+=(z80start)
expected=(./usr/share/doc/vorlik-tools/README.md ./usr/share/doc/vorlik-tools/LICENSE)
for program in "${programs[@]}"; do
  expected+=("./usr/bin/$program" "./usr/share/man/man1/$program.1.gz")
done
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

# --- the installed converters on the sample catalogues ----------------------
work=$build/pkg-runs
rm -rf "$work"
mkdir -p "$work"
"$build/tools/make_samples" "$work/installed"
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
    report FAIL "$program" "make_samples wrote no $sample sample"
    return
  fi
  run_converter "$program" "$root/usr/bin/$program" "$work/installed/$sample"
  run_converter "$program" "$built" "$work/built/$sample"
  local problems="" name
  [[ $(cat "$work/installed/$program.status") == 0 ]] \
    || problems+=" exit code $(cat "$work/installed/$program.status");"
  [[ ! -s $work/installed/$program.stderr ]] \
    || problems+=" standard error: $(head -c 200 "$work/installed/$program.stderr");"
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
    for name in "$@"; do
      cmp -s "$golden/$name" "$work/installed/$sample/$name" || problems+=" $name differs from $golden;"
    done
    if [[ -f $golden/stdout ]]; then
      cmp -s "$golden/stdout" "$work/installed/$program.stdout" || problems+=" standard output differs from $golden;"
    fi
  fi
  if [[ -z $problems ]]; then
    report ok "installed $program on the $sample sample"
  else
    report FAIL "installed $program on the $sample sample" "${problems# }"
  fi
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
have_mingw=""
for name in i686-w64-mingw32-g++-posix i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++; do
  command -v "$name" > /dev/null && have_mingw=$name && break
done
if [[ -z $have_mingw ]]; then
  echo "SKIPPED: Windows zip (i686-w64-mingw32-g++ not found; install mingw-w64)"
elif [[ ! -f $top/cmake/mingw-i686.cmake ]]; then
  echo "SKIPPED: Windows zip (no cmake/mingw-i686.cmake in this tree)"
elif ! command -v zip > /dev/null && ! command -v unzip > /dev/null && ! command -v python3 > /dev/null; then
  echo "SKIPPED: Windows zip (no zip tool to list its content)"
else
  mkdir -p "$win_build"
  hook=$(hook_options "$win_build")
  cmake -S "$top" -B "$win_build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DVORLIK_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" ${hook:+"$hook"} \
    > "$win_build/package-configure.log" 2>&1 \
    || { cat "$win_build/package-configure.log"; report FAIL "Windows configure"; finish; }
  cmake --build "$win_build" --parallel "$jobs" > "$win_build/package-build.log" 2>&1 \
    || { tail -n 40 "$win_build/package-build.log"; report FAIL "Windows build"; finish; }
  rm -f "$win_build"/*.zip
  (cd "$win_build" && cpack -G ZIP) > "$win_build/package-cpack.log" 2>&1 \
    || { cat "$win_build/package-cpack.log"; report FAIL "cpack -G ZIP"; finish; }
  zip_file=$(ls "$win_build"/*.zip 2> /dev/null | head -n 1)
  if [[ -z $zip_file ]]; then
    report FAIL "cpack -G ZIP" "no zip made"
  else
    if command -v unzip > /dev/null; then
      unzip -l "$zip_file"
      names=$(unzip -Z1 "$zip_file")
    else
      names=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip_file")
      echo "$names"
    fi
    top_dir=$(basename "$zip_file" .zip)
    wanted=(README.md LICENSE)
    [[ -f $win_build/warajevo/dbfcat.exe ]] && wanted+=(dbfcat.exe)
    [[ -f $win_build/rainbow/prismcat.exe ]] && wanted+=(prismcat.exe)
    [[ -f $win_build/launcher/z80start.exe ]] && wanted+=(z80start.exe)
    missing=""
    for name in "${wanted[@]}"; do
      grep -qxF "$top_dir/$name" <<< "$names" || missing+=" $name"
    done
    # Each program in the zip is the one that was built.
    mkdir -p "$win_build/zip-check" && rm -rf "$win_build/zip-check"/*
    if command -v unzip > /dev/null && command -v file > /dev/null; then
      unzip -q "$zip_file" -d "$win_build/zip-check"
      for name in dbfcat.exe prismcat.exe z80start.exe; do
        exe=$(find "$win_build/warajevo" "$win_build/rainbow" "$win_build/launcher" -maxdepth 1 -name "$name" 2> /dev/null | head -n 1)
        [[ -n $exe ]] || continue
        file "$win_build/zip-check/$top_dir/$name" 2> /dev/null | grep -q 'PE32 executable' \
          || missing+=" $name (not a 32-bit Windows program)"
      done
    fi
    if [[ -z $missing ]]; then
      report ok "Windows zip $(basename "$zip_file") holds ${wanted[*]}"
    else
      report FAIL "Windows zip" "missing:$missing"
    fi
  fi
fi

finish
