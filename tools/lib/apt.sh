# shellcheck shell=bash
# Installing Debian packages from the scripts (.ci/run, tools/run-tests.sh,
# tools/run-samples.sh, tools/package.sh, tools/install-windows-tools.sh,
# tools/check-fresh-machine.sh, fuzz/run-fuzzers.sh, bench/run-benchmark.sh):
# source this file and call install_missing, or apt_get.

# apt_get ARGUMENTS...: apt-get without questions, which waits up to five
# minutes for the lock of another package manager run instead of failing at
# once.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@"
}

# What every build needs: the compiler, CMake and Ninja; the default
# preset also GoogleTest (its tests are part of the build).
cmake_needs=('cmake=cmake' 'ninja=ninja-build')
# shellcheck disable=SC2034  # used by the scripts that source this file
compile_needs=('g++=g++' "${cmake_needs[@]}")
# shellcheck disable=SC2034
build_needs=("${compile_needs[@]}" '/usr/include/gtest/gtest.h=libgtest-dev')
# The fuzzers: clang with its libFuzzer runtime, CMake and Ninja.
# shellcheck disable=SC2034
fuzz_needs=('clang++=clang' "${cmake_needs[@]}"
  '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a=libclang-rt-14-dev')

# missing_packages CHECK=PACKAGE...: prints the PACKAGE of each CHECK that
# is not there, once each, on one line with a blank between them. A CHECK
# that begins with / is a file pattern, any other a command on PATH.
missing_packages() {
  local entry check absent=()
  for entry in "$@"; do
    check=${entry%%=*}
    if [[ $check == /* ]]; then
      compgen -G "$check" > /dev/null && continue
    else
      command -v "$check" > /dev/null && continue
    fi
    # Each package once, though two lists name it.
    [[ " ${absent[*]} " == *" ${entry#*=} "* ]] || absent+=("${entry#*=}")
  done
  echo "${absent[*]}"
}

# install_missing [--if-root] WHO CHECK=PACKAGE...: makes sure that each
# CHECK (as for missing_packages) is there. When some are missing and this
# runs as root with apt-get, it names their packages and installs them;
# otherwise, or when the installation fails or leaves one missing, it says
# what to install and returns 1. With --if-root, what is missing where
# nothing can be installed is only named, and it returns 0: what needs it
# then reports itself as skipped. WHO begins each message.
install_missing() {
  local optional=false
  if [[ $1 == --if-root ]]; then
    optional=true
    shift
  fi
  local who=$1
  shift
  # A here-string, not a process substitution: a bare system may have no
  # /dev/fd.
  local absent=()
  read -r -a absent <<< "$(missing_packages "$@")"
  [[ ${#absent[@]} -eq 0 ]] && return 0
  if [[ $(id -u) != 0 ]] || ! command -v apt-get > /dev/null; then
    if $optional; then
      echo "$who: not installed: ${absent[*]} (what needs it is skipped)"
      return 0
    fi
    echo "$who: not installed: ${absent[*]}; install with" \
      "'sudo apt-get install ${absent[*]}', or run this as root to have it installed" >&2
    return 1
  fi
  echo "== $who: installing ${absent[*]} with apt-get"
  local log
  log=$(mktemp)
  if ! (apt_get update -qq && apt_get install -y -qq "${absent[@]}") > "$log" 2>&1; then
    tail -n 20 "$log" >&2
    rm -f "$log"
    echo "$who: could not install ${absent[*]} with apt-get (see above)" >&2
    return 1
  fi
  rm -f "$log"
  read -r -a absent <<< "$(missing_packages "$@")"
  if [[ ${#absent[@]} -gt 0 ]]; then
    echo "$who: apt-get ran, but ${absent[*]} is still missing" >&2
    return 1
  fi
}
