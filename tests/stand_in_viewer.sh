#!/bin/sh
# Stands in for the plotting front end: notes each start and what the viewer
# was given, then writes what it saw into its working folder for the test to
# read. Where the folder holds a FIFO viewer-gate, it first waits there
# until the test opens it (a minute at most): the test sees dragtrace gone
# while the viewer still runs.
echo start >> viewer-starts.txt
cp myfile.txt viewer-file-at-start.txt
stdin=$(readlink /proc/$$/fd/0)
stdout=$(readlink /proc/$$/fd/1)
stderr=$(readlink /proc/$$/fd/2)
[ -p viewer-gate ] && timeout 60 cat viewer-gate >/dev/null
{
  echo "arguments $#"
  echo "stdin $stdin"
  echo "stdout $stdout"
  echo "stderr $stderr"
  echo "session leader $(cut -d' ' -f6 /proc/$$/stat) $$"
  # SIGPIPE is signal 13: bit 12 of the mask of ignored signals.
  ignored=$(awk '/^SigIgn:/ { print $2 }' /proc/$$/status)
  echo "SIGPIPE ignored $(( (0x$ignored >> 12) & 1 ))"
} > viewer-saw.tmp
mv viewer-saw.tmp viewer-saw.txt
