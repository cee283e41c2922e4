#!/usr/bin/env bash
# The Debian package: built with CPack, it holds the two programs and their
# man pages, and the dragtrace unpacked from it runs.
#   package_test.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need cpack dpkg-deb
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
deb=$(ls "$work"/out/dragtrace_*.deb)

files=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort)
expect_equal "files of the package" \
  "$(printf '%s\n' ./usr/bin/arctrace ./usr/bin/dragtrace \
     ./usr/share/man/man1/arctrace.1 ./usr/share/man/man1/dragtrace.1)" "$files"
expect_equal "Recommends" "xmaxima" "$(dpkg-deb -f "$deb" Recommends)"
expect_equal "Package" "dragtrace" "$(dpkg-deb -f "$deb" Package)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"

dpkg-deb -x "$deb" "$work/root"
cd "$work"
printf '0 0 10 0.1 0 0.1 1\n' | "$work/root/usr/bin/dragtrace" >out.txt 2>err.txt || true
expect_equal "the unpacked dragtrace's record" "0.900000 -0.098000 " "$(cat myfile.txt)"
grep -q '^R 0.1 0.9 -0.098$' err.txt || fail "the unpacked dragtrace's trace: $(cat err.txt)"
echo "package: fine"
