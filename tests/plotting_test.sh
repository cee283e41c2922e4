#!/usr/bin/env bash
# The plotting recipes of the README and the man pages, run on files the
# programs wrote: gnuplot, Maxima and numpy each read every record.
#   plotting_test.sh DRAGTRACE ARCTRACE
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need gnuplot maxima /usr/bin/python3
/usr/bin/python3 -c 'import numpy' 2>/dev/null || need python3-numpy
dragtrace=$1
arctrace=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

printf '0 0 10 0.05 45 0.01 1\n' | "$dragtrace" >/dev/null 2>&1
cp myfile.txt drag.txt
printf '0 0 10 0.05 45\n' | "$arctrace" >/dev/null
cp myfile.txt arc.txt
drag_lines=$(wc -l <drag.txt)
arc_lines=$(wc -l <arc.txt)

# gnuplot: every record read, none invalid, and a picture.
gnuplot_counts() {  # file, using
  gnuplot -e "set terminal pngcairo; set output 'plot.png'; plot '$1' $2 with lines;
              stats '$1' $2" 2>&1 | awk '/Records:/ { r = $2 } /Invalid:/ { i = $2 }
                                       END { print r, i }'
}
expect_equal "gnuplot, dragtrace's file" "$drag_lines 0" "$(gnuplot_counts drag.txt '')"
[ -s plot.png ] || fail "gnuplot drew no picture"
expect_equal "gnuplot, arctrace's file" "$arc_lines 0" "$(gnuplot_counts arc.txt 'using 3:8')"

# Maxima: the list read has a point per line, the first and last as in the file.
first_last() {  # file, x column, y column: "x y" of the first and last line
  awk -v x="$2" -v y="$3" '{ gsub(";", ""); f[NR] = $x + 0 " " $y + 0 }
                            END { print f[1] " " f[NR] }' "$1"
}
maxima_points() {  # file, expression for the points of the list read
  cp "$1" myfile.txt
  maxima --very-quiet --batch-string="p: $2\$
    print(\"points\", length(p), first(p)[1], first(p)[2], last(p)[1], last(p)[2])\$
    plot2d([discrete, p], [png_file, \"$work/maxima.png\"])\$" 2>&1 |
    sed 's/- /-/g' | awk '$1 == "points" { print $2, $3 + 0, $4 + 0, $5 + 0, $6 + 0 }'
}
expect_equal "Maxima, dragtrace's file" "$drag_lines $(first_last drag.txt 1 2)" \
  "$(maxima_points drag.txt 'read_nested_list("myfile.txt")')"
expect_equal "Maxima, arctrace's file" "$arc_lines $(first_last arc.txt 3 8)" \
  "$(maxima_points arc.txt 'map(lambda([r], [r[4], r[11]]), read_nested_list("myfile.txt"))')"
# The same recipes, in the Windows guide, read the files with CR LF as the
# Windows programs write them.
sed 's/$/\r/' drag.txt >drag-crlf.txt
sed 's/$/\r/' arc.txt >arc-crlf.txt
expect_equal "Maxima, dragtrace's file with CR LF" "$drag_lines $(first_last drag.txt 1 2)" \
  "$(maxima_points drag-crlf.txt 'read_nested_list("myfile.txt")')"
expect_equal "Maxima, arctrace's file with CR LF" "$arc_lines $(first_last arc.txt 3 8)" \
  "$(maxima_points arc-crlf.txt 'map(lambda([r], [r[4], r[11]]), read_nested_list("myfile.txt"))')"
# gnuplot may still write it: a minute at most.
for _ in $(seq 600); do [ -s maxima.png ] && break; sleep 0.1; done
[ -s maxima.png ] || fail "Maxima drew no picture"

# numpy
/usr/bin/python3 - "$drag_lines" "$arc_lines" <<'PY'
import sys
import numpy
drag = numpy.loadtxt("drag.txt")
number = lambda text: float(text.rstrip(";"))
arc = numpy.loadtxt("arc.txt", encoding="cp1251", usecols=(2, 7),
                    converters={2: number, 7: number})
assert drag.shape == (int(sys.argv[1]), 2), drag.shape
assert arc.shape == (int(sys.argv[2]), 2), arc.shape
assert drag[-1, 1] < 0 <= drag[-2, 1] and arc[-1, 1] < 0 <= arc[-2, 1]
PY
echo "plotting: fine"
