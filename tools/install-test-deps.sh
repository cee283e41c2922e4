#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need and this machine
# lacks. As root it uses apt-get (its output in build/logs/dependencies.log);
# otherwise it names what to install.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh

packages=(
  g++ cmake make libgtest-dev  # build and unit tests
  libbenchmark-dev time        # benchmarks, run briefly; GNU time for memory
  xmaxima xvfb x11-utils       # the real viewer, on a virtual display
  clang libclang-rt-14-dev     # the fuzzer (libFuzzer) and its sanitizers
  clang-tidy cppcheck          # static checks
  g++-mingw-w64-i686 wine wine32:i386  # the Windows programs, tested under Wine
  g++-mingw-w64-x86-64-posix wine64    # ... or as 64-bit programs where 32-bit cannot run
  g++-multilib qemu-user-static        # their arithmetic as 32-bit x86 Linux programs, under
                                       # QEMU's emulator where the kernel refuses i386 ones
  maxima gnuplot-nox python3-numpy     # the plotting recipes; the README's samples
  groff man-db                         # the man pages
  lintian dpkg-dev file unzip          # the Debian package and the Windows ZIP
  git                                  # the quick start, followed in a copy of the tracked files
  chromium chromium-driver python3-selenium  # the flights page, in a headless browser
  python3                              # the test counts, from CTest's JUnit file
  python3-mpmath                       # the angle's sine and cosine against a 100-digit reference
)

install_missing() {
  local missing=() package
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    counts "all ${#packages[@]} packages are installed"
    return 0
  fi
  counts "${#missing[@]} of ${#packages[@]} packages missing"
  if [ "$(id -u)" -ne 0 ]; then
    say "missing packages: ${missing[*]}"
    say "as root: apt-get install ${missing[*]}"
    return 1
  fi
  say "installing with apt-get: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # wine32 is a 32-bit package: the machine must take i386 packages.
  dpkg --print-foreign-architectures | grep -qx i386 || quietly dpkg --add-architecture i386
  quietly apt-get update
  quietly apt-get install -y --no-install-recommends "${missing[@]}"
  counts "${#missing[@]} packages installed, ${#packages[@]} in all"
}

stage dependencies "The packages the tests need (tools/install-test-deps.sh)" install_missing
