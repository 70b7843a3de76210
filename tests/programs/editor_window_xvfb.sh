#!/usr/bin/env bash
# Starts the editor on a virtual X display and checks its window: title "Morvel", 800 x 600 in
# windowed mode, covering the screen in full-screen mode; then closes it with SIGTERM.
set -euo pipefail
program=$1
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: xvfb-run or xdotool missing"; exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

check_window() {
  local fullscreen=$1 expected=$2
  printf 'FullScreen=%s\nWidth=800\nHeigth=600\nBitCount=32\nZBuffer_Depth=24\nMultiSampleType=0\nBrightness=100\n' \
    "$fullscreen" > video.ini
  # A server number of its own to start from: runs started together by a parallel test run
  # would otherwise race for the same free number.
  xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" bash -c '
    set -m
    unset CI
    # A desktop has its display up long before an editor starts; under load the virtual one
    # may still be settling, so the editor starts once the display answers.
    for _ in $(seq 1 100); do
      xdpyinfo >/dev/null 2>&1 && break
      sleep 0.1
    done
    "$0" &
    pid=$!
    # Up to 90 s by the clock: a loaded machine starts it slowly, and each look costs time too.
    # A search stops at the first window that vanishes while it looks, so the window tree is
    # read as well.
    deadline=$((SECONDS + 90))
    id=
    while [ -z "$id" ] && [ $SECONDS -lt $deadline ]; do
      id=$(xdotool search --name "^Morvel$" 2>search-errors.txt | head -n 1) || id=
      [ -n "$id" ] || id=$(xwininfo -root -tree 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"Morvel\":.*/\1/p" | head -n 1)
      [ -n "$id" ] || sleep 0.2
    done
    if [ -z "$id" ]; then
      # What the editor got to, for a failure that only shows on loaded machines.
      echo "FAIL: no window named Morvel"
      xdpyinfo >/dev/null 2>&1 && echo "the display $DISPLAY answers" || echo "the display $DISPLAY does not answer"
      kill -0 $pid 2>/dev/null && echo "the editor is running" || echo "the editor has ended"
      echo "--- the last search said:"; cat search-errors.txt
      echo "--- the windows:"; xwininfo -root -tree 2>&1 | head -n 40
      kill -TERM $pid
      wait $pid
      echo "--- Log.txt:"; cat Log.txt 2>/dev/null
      exit 1
    fi
    sleep 1
    geometry=$(xdotool getwindowgeometry "$id" | sed -n "s/.*Geometry: //p")
    kill -TERM $pid
    wait $pid
    [ "$geometry" = "$1" ] || { echo "FAIL: geometry $geometry, expected $1"; exit 1; }
    echo "window Morvel is $geometry"
  ' "$program" "$expected"
}

check_window 0 800x600
check_window 1 1280x1024
[ "$(tail -n 1 Log.txt)" = "Log finished" ] || { echo "FAIL: log not finished"; exit 1; }
