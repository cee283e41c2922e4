# What the lessons share, read by each of them (". lesson-runs.sh"): a run
# that stops the lesson where it fails, and the numbers of its summary.

# fly PROGRAM LAUNCH [KEPT]: one run of PROGRAM (dragtrace or arctrace,
# from the PATH) with the launch's values, its myfile.txt renamed to KEPT
# only once the run succeeded. Sets summary (where it landed, in the
# program's words: "lands at x = X m after T s, highest y = H m") and
# landed_x (X). A run that fails ends the lesson: its message, a line that
# names the run, and its exit status.
fly() {
  if [ "$1" = dragtrace ]; then options='--summary --no-viewer'; else options=--summary; fi
  status=0
  said=$(printf '%s\n' "$2" | "$1" $options 2>&1 >/dev/null) || status=$?
  if [ "$status" -ne 0 ]; then
    [ -z "$said" ] || printf '%s\n' "$said" >&2
    echo "Stopped: the $1 run of $2 failed (status $status)." >&2
    exit "$status"
  fi
  if [ -n "${3:-}" ]; then mv -f myfile.txt "$3" || exit 1; fi
  # The last line is the summary: "PROGRAM: LAUNCH: lands at ...".
  summary=$(printf '%s\n' "$said" | sed -n '$s/^[a-z]*: [^:]*: //p')
  landed_x=$(printf '%s\n' "$summary" | sed -n 's/^lands at x = \([^ ]*\) m after .*/\1/p')
  if [ -z "$landed_x" ]; then
    echo "Stopped: the $1 run of $2 did not say where it landed: $said" >&2
    exit 1
  fi
}
