#!/usr/bin/env bash
# The ZIP of the 32-bit Windows programs, made from a Windows build: its
# files (the flights page as it is in the source), that both programs are
# 32-bit console programs, that both texts (and the .bat) have CR LF line
# ends, and, where this machine runs 32-bit programs under Wine, that the
# unpacked programs run a short launch.
#   windows_zip_test.sh WINDOWS_BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need cpack unzip file
build=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
top=dragtrace-$(project_version "$source_dir")-win32
zip=$work/out/$top.zip
[ -f "$zip" ] || fail "no $top.zip: $(ls "$work/out")"

# One folder named like the ZIP, as Explorer's "Extract All" unpacks it.
expect_equal "files of the ZIP" \
  "$(printf "$top/%s\n" LICENSE.txt README.txt angle-sweep.bat arctrace.exe drag-or-no-drag.bat \
       dragtrace.exe flights.html lesson-runs.bat range-and-angle.bat time-step.bat)" \
  "$(unzip -Z1 "$zip" | LC_ALL=C sort)"
unzip -q "$zip" -d "$work/unpacked"
unpacked=$work/unpacked/$top

for program in dragtrace arctrace; do
  kind=$(file -b "$unpacked/$program.exe")
  [[ $kind == "PE32 executable (console) Intel 80386"*", for MS Windows"* ]] ||
    fail "$program.exe is not a 32-bit Windows console program: $kind"
done

for text in LICENSE.txt README.txt angle-sweep.bat lesson-runs.bat drag-or-no-drag.bat \
  range-and-angle.bat time-step.bat; do
  lines=$(wc -l <"$unpacked/$text")
  [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$unpacked/$text")" -eq "$lines" ] &&
    [ "$(tail -c 1 "$unpacked/$text" | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "$text has a line that does not end in CR LF"
done
cmp -s "$source_dir/LICENSE" <(tr -d '\r' <"$unpacked/LICENSE.txt") ||
  fail "LICENSE.txt is not LICENSE"
# The page that tests/flights_page_test.py tests, byte for byte.
cmp -s "$source_dir/docs/flights.html" "$unpacked/flights.html" ||
  fail "flights.html is not docs/flights.html"
! grep -n '@[A-Za-z_]*@' "$unpacked/README.txt" || fail "README.txt has a setting not filled in"
for place in 'C:\Program Files (x86)\Maxima-sbcl-5.36.1\bin\xmaxima.exe' \
  'C:\maxima-<version>\bin\xmaxima.exe'; do
  grep -qF "$place" "$unpacked/README.txt" ||
    fail "README.txt does not say that dragtrace looks for the viewer at $place"
done
# The guide is the one the build made (its numbers: tests/facts_test.py);
# its folder is the ZIP's, its example path that folder under C:\.
cmp -s "$build/packaging/README.txt" "$unpacked/README.txt" ||
  fail "README.txt is not the build's packaging/README.txt"
grep -qF "C:\\$top." "$unpacked/README.txt" || fail "README.txt does not name the folder C:\\$top"
grep -qF "read_nested_list(\"C:/$top/myfile.txt\")" "$unpacked/README.txt" ||
  fail "README.txt's example path is not in the folder C:\\$top"

# The kernel of some machines refuses 32-bit programs, and with them Wine's
# 32-bit loader: that machine cannot run the programs, which are not at
# fault. Any other failure is theirs. Wine's prefix is the one given, or one
# of this test's own, removed with it: a prefix in the build's folder would
# add Wine's programs to what the build made.
need wine
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX=$work/wine-prefix
  # Its server ended first: it would write the prefix's registry back.
  trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
fi
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
if ! probe=$(wine "$unpacked/arctrace.exe" --version 2>&1); then
  if grep -q 'Exec format error' <<<"$probe"; then
    echo "windows zip: fine; the unpacked programs were not run, as this machine cannot run" \
      "32-bit programs ($(tail -n 1 <<<"$probe"))"
    exit 0
  fi
  fail "the unpacked arctrace.exe --version: $probe"
fi
cd "$work"
printf '0 0 10 0.1 0 0.1 1\r\n' | wine "$unpacked/dragtrace.exe" >out.txt 2>err.txt ||
  fail "the unpacked dragtrace.exe: status $?: $(cat err.txt)"
expect_equal "the unpacked dragtrace.exe's file" "$(printf '0.900000 -0.098000 \r\n.')" \
  "$(cat myfile.txt; printf .)"
grep -q $'^R 0.1 0.9 -0.098\r$' err.txt || fail "the unpacked dragtrace.exe's trace: $(cat err.txt)"
printf '0 0 1 1 0\r\n' | wine "$unpacked/arctrace.exe" >out.txt 2>err.txt ||
  fail "the unpacked arctrace.exe: status $?: $(cat err.txt)"
value=$'\xe7\xed\xe0\xf7\xe5\xed\xe8\xe5'  # "значение" in Windows-1251
expect_equal "the unpacked arctrace.exe's file" \
  "$value x: 1.000000; 2.000000  1.000000 $value y: -4.900000; "$'\r\n'. "$(cat myfile.txt; printf .)"
echo "windows zip: fine; the unpacked programs ran under Wine"
