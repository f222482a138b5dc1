#!/usr/bin/env bash
# Installs what tools/windows-tests.sh needs on Debian: the mingw-w64 cross
# compilers, wine with its 32-bit loader (wine32, from the i386
# architecture), and groff, which renders the manual pages as the text
# files that the Windows build ships. Does nothing when they are there
# already; when they are missing and this does not run as root, or there is
# no apt-get, it names them and ends with exit code 0 (the Windows tests
# then report themselves as skipped). A failed installation ends with a
# non-zero exit code.
set -euo pipefail
# shellcheck source=tools/lib/apt.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/apt.sh"

# What the Windows tests need, each as a command or a file of its package:
# /usr/lib/wine/wine is wine32's 32-bit loader.
windows_needs=('i686-w64-mingw32-g++=mingw-w64' 'wine=wine' '/usr/lib/wine/wine=wine32:i386'
  'groff=groff')

if [[ -z $(missing_packages "${windows_needs[@]}") ]]; then
  echo "windows tools: mingw-w64, wine and groff are installed"
  exit 0
fi
# wine32 comes from the i386 architecture, which apt-get must know first.
if [[ $(id -u) == 0 ]] && command -v dpkg > /dev/null &&
  ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
install_missing --if-root "windows tools" "${windows_needs[@]}"
