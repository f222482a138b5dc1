#!/usr/bin/env bash
# Installs what tools/windows-tests.sh needs on Debian: the mingw-w64 cross
# compilers, wine with its 32-bit loader (wine32, from the i386
# architecture), and groff, which renders the manual pages as the text
# files that the Windows build ships. Does nothing when they are there
# already; when they are missing and this does not run as root, or there is
# no apt-get, it says so and ends with exit code 0 (the Windows tests then
# report themselves as skipped). A failed installation ends with a non-zero
# exit code.
set -euo pipefail
# shellcheck source=tools/lib/apt.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/apt.sh"

have_tools() {
  command -v i686-w64-mingw32-g++ > /dev/null &&
    command -v wine > /dev/null &&
    command -v groff > /dev/null &&
    dpkg-query -W -f='${Status}\n' wine32:i386 2> /dev/null | grep -q 'install ok installed'
}

if have_tools; then
  echo "windows tools: mingw-w64, wine and groff are installed"
  exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "windows tools: missing, and not root: not installing them"
  exit 0
fi
if ! command -v apt-get > /dev/null || ! command -v dpkg > /dev/null; then
  echo "windows tools: missing, and no apt-get here: not installing them"
  exit 0
fi

echo "windows tools: installing mingw-w64, wine, wine32 and groff"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt_get update -q
apt_get install -y -q mingw-w64 wine wine32:i386 groff
have_tools
