#!/usr/bin/env bash
# Runs the screen saver on a virtual X display the way users and screen lockers start it, and
# checks how each run ends: saver_xvfb.sh PROGRAM HOST_HELPER CASE.
set -euo pipefail
program=$1 helper=$2 case=$3
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: xvfb-run or xdotool missing"; exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/morvel-scenic" "$work/runtime"
chmod 700 "$work/runtime"
cd "$work"

export program helper case
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MORVEL_SAVER_LOG=1
unset CI SDL_VIDEODRIVER XSCREENSAVER_WINDOW

store() {  # store ExitOnMouseMove: 2 on, 1 off
  printf '[Software\\Morvel\\Scenic]\nExitOnMouseMove=%s\n' "$1" > "$XDG_CONFIG_HOME/morvel-scenic/registry.ini"
}

case "$case" in
  mouse_moves_on) store 2 ;;
  mouse_moves_off) store 1 ;;
esac

# A server number of its own to start from: parallel runs would race for the same free number.
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 640x480x24" bash -c '
set -euo pipefail
fail() { echo "FAIL: $*"; [ -f Saver_Log.txt ] && sed "s/^/  log: /" Saver_Log.txt; exit 1; }
running() { kill -0 "$1" 2>/dev/null; }
# Waits up to $2 tenths of a second for process $1 to end; its exit code goes to $ended.
ends_within() {
  for _ in $(seq 1 "$2"); do
    if ! running "$1"; then wait "$1" && ended=0 || ended=$?; return 0; fi
    sleep 0.1
  done
  return 1
}
# Waits for the saver to be drawing (its log says the content is loaded).
wait_loaded() {
  for _ in $(seq 1 300); do
    grep -q "All Data Was Loaded." Saver_Log.txt 2>/dev/null && { sleep 0.3; return 0; }
    running "$1" || fail "the saver ended while starting"
    sleep 0.1
  done
  fail "the saver never finished loading"
}
# $1 pointer moves along the row y = $2, one xdotool run.
moves() {
  local steps=()
  for x in $(seq 1 "$1"); do steps+=(mousemove $((x * 5)) "$2" sleep 0.01); done
  xdotool "${steps[@]}"
}
child_of() {  # the saver window inside window $1
  xwininfo -children -id "$1" 2>/dev/null | grep -q "\"Morvel Scenic\""
}
window_of() {
  for _ in $(seq 1 100); do
    id=$(xdotool search --name "^Morvel Scenic$" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}

case "$case" in
key_ends_full_screen)
  "$program" /s & pid=$!
  wait_loaded $pid
  xdotool mousemove 10 10 key a
  ends_within $pid 50 || fail "a key did not end /s"
  [ "$ended" = 0 ] || fail "exit code $ended"
  ;;
key_keeps_test_window)
  "$program" /t & pid=$!
  wait_loaded $pid
  id=$(window_of)
  [ -n "$id" ] || fail "no test window"
  geometry=$(xdotool getwindowgeometry "$id" | sed -n "s/.*Geometry: //p")
  [ "$geometry" = 600x400 ] || fail "test window is $geometry"
  xdotool mousemove 100 100 key a click 1
  sleep 1
  running $pid || fail "a key or a click ended /t"
  xdotool key space
  ends_within $pid 50 || fail "space did not end /t"
  ;;
mouse_moves_on)
  "$program" /s & pid=$!
  wait_loaded $pid
  moves 40 100
  sleep 0.5
  running $pid || fail "40 mouse moves ended the saver"
  moves 40 200
  ends_within $pid 50 || fail "80 mouse moves did not end the saver"
  ;;
mouse_moves_off)
  "$program" /s & pid=$!
  wait_loaded $pid
  moves 100 100
  sleep 0.5
  running $pid || fail "mouse moves ended the saver although exit on mouse move is off"
  kill -TERM $pid
  ends_within $pid 50 || fail "SIGTERM did not end the saver"
  ;;
second_instance)
  "$program" /s & first=$!
  wait_loaded $first
  "$program" /s & second=$!
  ends_within $second 30 || fail "the second /s did not give way"
  [ "$ended" = 0 ] || fail "second start exit code $ended"
  running $first || fail "the first saver ended"
  kill -TERM $first
  ends_within $first 50 || fail "SIGTERM did not end the first saver"
  ;;
window_id|root)
  "$helper" > host.txt & host=$!
  for _ in $(seq 1 50); do [ -s host.txt ] && break; sleep 0.1; done
  window=$(head -n 1 host.txt)
  lit=$("$helper" --lit "$window")
  [ "$lit" = 0 ] || fail "the host window is not black to start with"
  # A screen locker names its window on the command line or, with --root, in the environment.
  if [ "$case" = root ]; then
    XSCREENSAVER_WINDOW="$window" "$program" --root & pid=$!
  else
    "$program" --window-id "$window" & pid=$!
  fi
  wait_loaded $pid
  child_of "$window" || fail "the saver window is not inside the host window"
  sleep 1
  lit=$("$helper" --lit "$window")
  [ "$lit" -gt 0 ] || fail "nothing was drawn into the host window"
  echo "$lit pixels lit in the host window"
  xdotool mousemove 150 150 key a click 1
  moves 80 150
  sleep 0.5
  running $pid || fail "input ended a hosted saver"
  kill -TERM $pid
  ends_within $pid 50 || fail "SIGTERM did not end the hosted saver"
  [ "$ended" = 0 ] || fail "exit code $ended"
  kill -TERM $host; wait $host || true
  ;;
preview_ends_with_its_window)
  "$helper" > host.txt & host=$!
  for _ in $(seq 1 50); do [ -s host.txt ] && break; sleep 0.1; done
  window=$(head -n 1 host.txt)
  "$program" /p "$window" & pid=$!
  for _ in $(seq 1 100); do child_of "$window" && break; sleep 0.1; done
  child_of "$window" || fail "no preview window inside the host"
  for _ in $(seq 1 30); do lit=$("$helper" --lit "$window"); [ "$lit" -gt 0 ] && break; sleep 0.1; done
  [ "$lit" -gt 0 ] || fail "the preview picture was not painted"
  echo "$lit pixels of the preview picture"
  kill -TERM $host; wait $host || true
  ends_within $pid 50 || fail "the preview outlived its window"
  [ "$ended" = 0 ] || fail "exit code $ended"
  ;;
*) fail "unknown case $case" ;;
esac
echo "PASS: $case"
'
