#!/usr/bin/env bash
# The main job on the bundled sample catalogues, as a demonstration: builds
# the programs (preset default, into build/default), writes the samples into
# out/samples, runs each converter in its catalogue's directory and shows
# what it printed (the progress line, which a terminal shows rewritten in
# place, collapsed into one line), its exit code and the files it wrote (CR
# shown as ^M, line ends as $), each catalogue line with the edge case of the
# sample that it shows. Run as root on a fresh machine, it first installs
# with apt-get the build's tools that are missing (and perl); otherwise a
# missing one stops it with a message naming the package.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib/apt.sh
. "$top/tools/lib/apt.sh"
install_missing samples "${build_needs[@]}" perl=perl
build=$top/build/default
"$top/tools/build.sh" default make_samples dbfcat prismcat > /dev/null
samples=$top/out/samples
status=0
rm -rf "$samples"
"$build/tools/make_samples" "$samples"

# What each line of the samples' catalogues shows, in the order of the lines.
warajevo_notes=(
  "a tape (.TAP) found through its file entry; a later entry of the same name is never reached"
  "a snapshot (.Z80) whose file entry and directory are in small letters: upper-cased"
  "a Microdrive cartridge (.MDR); memory +2 gives 128; the language cut to three letters"
  "a record marked deleted, converted all the same; unknown publisher code ZZ kept, unknown language gives Eng"
  "no year; a file entry of an unknown kind is passed over for the next one of the name"
  "no file entry (blank tape reference): no file name; the publisher cut at 36 characters; memory 128K gives 48"
  "a directory of one character (G), which PATHS.INI does not get"
)
rainbow_notes=(
  "a tape with the flag that gives the Y column"
  "a snapshot with a length (1200); the language cut to three letters"
  "a name stored as 12 bytes (VELVETCIRC.Z) in 8.3 form: VELVETCI.Z; no year; a too large number shows +"
  "the name without an extension (TUMBLE); publisher number 0: none; a year past 9999"
  "the title cut at 36 characters; a two-digit year; a publisher number beyond its table gives none"
  "a name with two dots (SNOW.BOUND.T): SNOW.BOU.T; type and language numbers beyond their tables"
)

# collapse_progress: the progress line, rewritten once per record, as one
# line naming its first and last state.
collapse_progress() {
  perl -pe 's{((?:\rRecord: \d+ +.\r)+)}{my @n = ($1 =~ /Record: (\d+)/g);
    "[progress line, rewritten in place: Record: $n[0] ... Record: $n[-1]]\n"}ge'
}

# show_run NAME PROGRAM DIR NOTES...: runs PROGRAM in DIR and shows the run.
show_run() {
  local name=$1 program=$2 dir=$3
  shift 3
  local notes=("$@")
  echo "=== $name in $dir"
  local rc=0
  (cd "$dir" && "$program" > "$samples/$name.stdout" 2> "$samples/$name.stderr") || rc=$?
  echo "--- standard output:"
  collapse_progress < "$samples/$name.stdout" | cat -A
  echo "--- standard error:"
  cat -A "$samples/$name.stderr"
  echo "--- exit code: $rc"
  local file line number
  for file in "$dir"/*.DAT; do
    echo "--- $(basename "$file"), each line with what it shows:"
    number=0
    while IFS= read -r line; do
      printf '%s\n' "$line" | cat -A
      echo "      ^ ${notes[number]:-}"
      number=$((number + 1))
    done < "$file"
  done
  echo "--- PATHS.INI (directories upper-cased, each once):"
  cat -A "$dir/PATHS.INI"
  echo
}

show_run dbfcat "$build/warajevo/dbfcat" "$samples/warajevo" "${warajevo_notes[@]}"
# The same catalogue as a dBASE program saves it again: headers that end in
# one byte, a field added to each table. DBFCAT reads it by the lengths its
# headers give and writes the same bytes.
show_run dbfcat-dbase "$build/warajevo/dbfcat" "$samples/warajevo-dbase" "${warajevo_notes[@]}"
for name in WARABASE.DAT PATHS.INI; do
  if cmp -s "$samples/warajevo/$name" "$samples/warajevo-dbase/$name"; then
    echo "--- $name of the resaved catalogue: the same bytes as the Warajevo program's"
  else
    echo "--- $name of the resaved catalogue: DIFFERS from the Warajevo program's"
    status=1
  fi
done
if cmp -s "$samples/dbfcat.stdout" "$samples/dbfcat-dbase.stdout"; then
  echo "--- standard output of the resaved catalogue: the same bytes"
else
  echo "--- standard output of the resaved catalogue: DIFFERS"
  status=1
fi
echo
show_run prismcat "$build/rainbow/prismcat" "$samples/rainbow" "${rainbow_notes[@]}"
exit "$status"
