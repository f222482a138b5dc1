#!/usr/bin/env bash
# Checks that the project installs everything it needs: makes a minimal
# Debian system with debootstrap (nothing on it but the base packages),
# clones this repository's committed HEAD into it, and runs there, as root,
# the README's two commands (tools/run-samples.sh, tools/run-tests.sh), or
# with --ci the continuous integration (.ci/run under CI=true; the folder
# ../shared beside this tree, where there is one, is copied beside the clone,
# as the continuous integration finds it).
# They must install what they need on their own.
#
#   sudo tools/check-fresh-machine.sh [--ci] [FOLDER]
#
# FOLDER (default /tmp/vorlik-fresh-machine) is made anew; it needs about
# 3 GB and the network to the Debian mirror of this machine's sources
# (debootstrap is installed with apt-get when missing). Takes some ten
# minutes, most of it installing packages. Each command's output goes to
# FOLDER.log; the script ends with exit code 0 only when all passed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/lib/apt.sh
. "$top/tools/lib/apt.sh"

ci=false
if [[ ${1:-} == --ci ]]; then
  ci=true
  shift
fi
root=${1:-/tmp/vorlik-fresh-machine}
log=$root.log
[[ $(id -u) == 0 ]] || {
  echo "fresh machine: needs root (debootstrap and chroot)" >&2
  exit 1
}
install_missing "fresh machine" debootstrap=debootstrap

suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
# The first mirror this machine's package sources name.
mirror=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2> /dev/null |
  awk '/^URIs:/ { print $2; exit } /^deb / { print ($2 ~ /^\[/ ? $3 : $2); exit }' || true)
mirror=${mirror:-http://deb.debian.org/debian}

unmount() {
  local point
  for point in dev sys proc; do
    mountpoint -q "$root/$point" && umount -R "$root/$point"
  done
  return 0
}
trap unmount EXIT
if [[ -d $root ]]; then
  unmount
  rm -rf "$root"
fi

echo "== debootstrap $suite from $mirror into $root (log: $log)"
debootstrap --variant=minbase "$suite" "$root" "$mirror" > "$log" 2>&1
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/"
mkdir -p "$root/root/work"
git clone -q "$top" "$root/root/work/repo"
if [[ -d $top/../shared ]]; then cp -r "$top/../shared" "$root/root/work/shared"; fi

# run TEXT COMMAND: runs COMMAND in the clone, on the fresh system, as root.
run() {
  echo "== $1"
  if chroot "$root" /bin/bash -c "cd /root/work/repo && $2" < /dev/null >> "$log" 2>&1; then
    echo "ok   $1"
  else
    echo "FAIL $1 (see $log)"
    return 1
  fi
}
if $ci; then
  run "CI=true .ci/run" "CI=true bash .ci/run"
else
  run "tools/run-samples.sh" "tools/run-samples.sh"
  run "tools/run-tests.sh" "tools/run-tests.sh"
fi
echo "fresh machine: passed"
