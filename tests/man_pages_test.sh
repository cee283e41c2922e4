#!/usr/bin/env bash
# The man pages, as the build makes them from docs/*.1.in, render without a
# warning, and man shows them; at 80 columns, in plain ASCII and in UTF-8,
# every formula keeps its operators and every quoted literal text stays
# whole and exact.
#   man_pages_test.sh MAN_PAGES_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need groff man
docs=$1
export LC_ALL=C.UTF-8

# What each page must show whole on one line, written in ASCII; and the
# texts it puts in quotes, each exactly as the program writes it (and the
# placeholders its messages quote).
formulas_dragtrace=('(-9.8 m/s^2)' '-n*v*v' 'x0 - st*Vx' 'st^2*a/2' 'g*st*t/2' 'Vx*st'
                    'y = 0' '0 0 30 1e-20 45 0 1')
quoted_dragtrace=('Sily x: ' 'Vremia : ' 'Ri ' 'V ' 'R ' 'myfile.txt' 'prompt' 'text' 'argument')
formulas_arctrace=('x = vx*t + x0' 'y = vy*t + y0 - 4.9*t^2' '1 + 2*step'
                   'iconv -f CP1251 myfile.txt')
quoted_arctrace=('znachenie' 'value' ' x: ' '; ' ' y: ' 'myfile.txt' 'prompt' 'text' 'argument')

render() {  # way, page: the page at 80 columns, plain text
  case $1 in
    "man, ASCII") MANWIDTH=80 LC_ALL=C man -l "$2" 2>/dev/null ;;
    "man, UTF-8") MANWIDTH=80 man -l "$2" 2>/dev/null ;;
    "groff -Tascii") groff -man -Tascii -rLL=80n -P-cbou "$2" ;;
    "groff -Tutf8") groff -man -Tutf8 -rLL=80n -P-cbou "$2" ;;
  esac
}

# UTF-8's glyphs as ASCII spells them, so one table serves both.
as_ascii() {
  sed -e 's/⋅/*/g' -e 's/²/^2/g' -e 's/[−‐]/-/g' -e 's/[“”]/"/g'
}

for page in dragtrace arctrace; do
  warnings=$(groff -man -ww -z "$docs/$page.1" 2>&1)
  expect_equal "groff warnings for $page.1" "" "$warnings"
  shown=$(MANWIDTH=80 man -l "$docs/$page.1" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION PROMPTS "DISK USE" "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section" <<<"$shown" || fail "$page.1 has no $section section"
  done
  grep -q "Koordinata X0" <<<"$shown" || fail "$page.1 does not list the prompts"

  declare -n formulas=formulas_$page quoted=quoted_$page
  for way in "man, ASCII" "man, UTF-8" "groff -Tascii" "groff -Tutf8"; do
    text=$(render "$way" "$docs/$page.1")
    [ -n "$text" ] || fail "$page.1, $way: nothing rendered"
    widest=$(wc -L <<<"$text")
    [ "$widest" -le 80 ] || fail "$page.1, $way: a line of $widest columns"
    text=$(as_ascii <<<"$text")
    for formula in "${formulas[@]}"; do
      grep -qF -- "$formula" <<<"$text" || fail "$page.1, $way: no \"$formula\" on one line"
    done
    # A quote left open at a line's end is a literal broken across lines.
    open=$(awk -F'"' 'NF % 2 == 0' <<<"$text")
    [ -z "$open" ] || fail "$page.1, $way: a quoted text broken at the line end:
$open"
    expect_equal "$page.1, $way: the quoted texts" \
      "$(printf '[%s]\n' "${quoted[@]}" | sort -u)" \
      "$(grep -o '"[^"]*"' <<<"$text" | sed 's/^"\(.*\)"$/[\1]/' | sort -u)"
  done
done
echo "man pages: fine"
