#!/usr/bin/env bash
# The Debian package as a packager makes it: a fresh build with a Maintainer
# given, then cpack. It holds the two programs, their man pages, the
# copyright, the changelog, the flights page and the examples (the lessons
# and make-figure.sh); lintian finds no error and no warning in it; and the
# dragtrace unpacked from it runs, and so does a lesson.
#   package_test.sh SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need cmake cpack dpkg-deb dpkg-shlibdeps lintian gzip
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
maintainer="Ada Lovelace <ada@example.org>"
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DDRAGTRACE_BUILD_TESTS=OFF \
  -DDRAGTRACE_BUILD_BENCHMARKS=OFF "-DDRAGTRACE_MAINTAINER=$maintainer" >/dev/null
cmake --build "$work/build" -j "$(nproc)" >/dev/null
(cd "$work/build" && cpack -G DEB -B "$work/out" >/dev/null)
version=$(project_version "$source_dir")
deb=$work/out/dragtrace_${version}_amd64.deb
[ -f "$deb" ] || fail "no package named dragtrace_${version}_amd64.deb: $(ls "$work/out")"

files=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort)
expect_equal "files of the package" \
  "$(printf '%s\n' ./usr/bin/arctrace ./usr/bin/dragtrace \
     ./usr/share/doc/dragtrace/changelog.gz ./usr/share/doc/dragtrace/copyright \
     ./usr/share/doc/dragtrace/examples/drag-or-no-drag.sh \
     ./usr/share/doc/dragtrace/examples/lesson-runs.sh \
     ./usr/share/doc/dragtrace/examples/make-figure.sh \
     ./usr/share/doc/dragtrace/examples/range-and-angle.sh \
     ./usr/share/doc/dragtrace/examples/time-step.sh \
     ./usr/share/doc/dragtrace/flights.html \
     ./usr/share/man/man1/arctrace.1.gz ./usr/share/man/man1/dragtrace.1.gz)" "$files"
expect_equal "Recommends" "xmaxima" "$(dpkg-deb -f "$deb" Recommends)"
expect_equal "Package" "dragtrace" "$(dpkg-deb -f "$deb" Package)"
expect_equal "Maintainer" "$maintainer" "$(dpkg-deb -f "$deb" Maintainer)"

tags=$(lintian --no-cfg "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$tags" ] || fail "lintian:
$tags"

dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/dragtrace
version=$(dpkg-deb -f "$deb" Version)
expect_equal "the changelog's latest entry" "dragtrace ($version) unstable; urgency=medium" \
  "$(gzip -dc "$doc/changelog.gz" | head -n 1)"
expect_equal "the changelog's last line" " -- $maintainer  Wed, 16 Dec 2026 00:00:00 +0000" \
  "$(gzip -dc "$doc/changelog.gz" | tail -n 1)"
grep -q '^License: Expat$' "$doc/copyright" || fail "the copyright names no Expat (MIT) license"
# The license's permission text, as Debian's format indents it.
expected_license=$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" |
  sed -e 's/^$/./' -e 's/^/ /')
expect_equal "the copyright's license text" "$expected_license" \
  "$(sed -n '/^ Permission is hereby granted/,$p' "$doc/copyright")"
# The page that tests/flights_page_test.py tests, byte for byte.
cmp -s "$source_dir/docs/flights.html" "$doc/flights.html" ||
  fail "the package's flights.html is not docs/flights.html"
for page in dragtrace arctrace; do
  cmp -s "$work/build/docs/$page.1" <(gzip -dc "$work/root/usr/share/man/man1/$page.1.gz") ||
    fail "the package's $page.1.gz is not the build's docs/$page.1"
done

# The examples as the lessons and make-figure.sh are in the source, the
# scripts executable (the part they share is only read by them).
for script in drag-or-no-drag.sh lesson-runs.sh range-and-angle.sh time-step.sh; do
  cmp -s "$source_dir/docs/lessons/$script" "$doc/examples/$script" ||
    fail "the package's examples/$script is not docs/lessons/$script"
done
cmp -s "$source_dir/docs/make-figure.sh" "$doc/examples/make-figure.sh" ||
  fail "the package's examples/make-figure.sh is not docs/make-figure.sh"
expect_equal "the examples' modes" "644 lesson-runs.sh 755 drag-or-no-drag.sh 755 make-figure.sh 755 range-and-angle.sh 755 time-step.sh" \
  "$(cd "$doc/examples" && stat -c '%a %n' -- * | sort | xargs)"

cd "$work"
# A lesson from the examples, run with the unpacked programs: its table.
PATH="$work/root/usr/bin:$PATH" sh "$doc/examples/time-step.sh" >lesson.txt 2>&1 ||
  fail "the package's time-step.sh: $(cat lesson.txt)"
expect_equal "the rows of the package's time-step.sh" "0.1 0.05 0.01 0.001" \
  "$(awk '$1 ~ /^0\./ { print $1 }' lesson.txt | xargs)"
printf '0 0 10 0.1 0 0.1 1\n' | "$work/root/usr/bin/dragtrace" >out.txt 2>err.txt || true
expect_equal "the unpacked dragtrace's record" "0.900000 -0.098000 " "$(cat myfile.txt)"
grep -q '^R 0.1 0.9 -0.098$' err.txt || fail "the unpacked dragtrace's trace: $(cat err.txt)"
echo "package: fine"
