#!/bin/sh
# Stands in for the plotting front end: notes each start and what the viewer
# was given, waits a moment (dragtrace must be gone by then), then writes
# what it saw into its working folder for the test to read.
echo start >> viewer-starts.txt
cp myfile.txt viewer-file-at-start.txt
stdin=$(readlink /proc/$$/fd/0)
stdout=$(readlink /proc/$$/fd/1)
stderr=$(readlink /proc/$$/fd/2)
sleep 1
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
