# shellcheck shell=bash
# Installing Debian packages from the scripts (.ci/run, tools/package.sh,
# tools/install-windows-tools.sh): source this file and call apt_get.

# apt_get ARGUMENTS...: apt-get without questions, which waits up to five
# minutes for the lock of another package manager run instead of failing at
# once.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@"
}
