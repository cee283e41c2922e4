#!/usr/bin/env bash
# The hand-written man pages render without a warning, and man shows them.
#   man_pages_test.sh DOCS_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need groff man
docs=$1
for page in dragtrace arctrace; do
  warnings=$(groff -man -ww -z "$docs/$page.1" 2>&1)
  expect_equal "groff warnings for $page.1" "" "$warnings"
  shown=$(MANWIDTH=80 man -l "$docs/$page.1" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION PROMPTS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section" <<<"$shown" || fail "$page.1 has no $section section"
  done
  grep -q "Koordinata X0" <<<"$shown" || fail "$page.1 does not list the prompts"
done
echo "man pages: fine"
