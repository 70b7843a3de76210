#!/usr/bin/env bash
# The scene editor on a virtual X display, driven as a person drives it: xdotool clicks the
# control panel's create button for a model twice (quick clicks, as a touchpad tap makes them)
# and undoes the second with the right Ctrl key and Z. The editor is then stopped with SIGTERM,
# and the recovery file it writes for the unsaved scene must hold the one model left.
# Usage: editor_clicks_xvfb.sh EDITOR DATA_TREE
set -euo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: xvfb-run or xdotool missing"; exit 0
fi
[ -f "$data/Editor/Scene_GUI.txt" ] || { echo "FAIL: no assembled data tree in $data"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The built data, with a scenes folder of our own for the recovery file.
mkdir -p Data/Scenes
for entry in "$data"/*; do
  [ "$(basename "$entry")" = Scenes ] || ln -s "$entry" Data/
done
printf 'FullScreen=0\nWidth=800\nHeigth=600\nBitCount=32\nZBuffer_Depth=24\nMultiSampleType=0\nBrightness=100\n' > video.ini

# The "Model" button is the second on the create panel's first tab, at (104, 106) in an 800 x 600
# window (the panels are laid out on 1024 x 768 and scaled).
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" bash -c '
  set -m
  unset CI
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  ALSOFT_DRIVERS=null "$0" 2>editor-errors.txt &
  pid=$!
  fail() {
    echo "FAIL: $*"
    kill -TERM $pid 2>/dev/null; wait $pid
    echo "--- Log.txt:"; cat Log.txt 2>/dev/null
    exit 1
  }
  title() { xdotool getwindowname "$id" 2>/dev/null || true; }
  deadline=$((SECONDS + 90))
  id=
  while [ -z "$id" ] && [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^Morvel$" 2>/dev/null | head -n 1) || id=
    [ -n "$id" ] || { kill -0 $pid 2>/dev/null || fail "the editor ended: $(cat editor-errors.txt)"; sleep 0.2; }
  done
  [ -n "$id" ] || fail "no window named Morvel"

  # The first click may come while the editor still loads its panels; it is repeated until the
  # title shows the unsaved change.
  for _ in 1 2 3 4 5 6; do
    xdotool mousemove --window "$id" 104 106 click 1
    for _ in $(seq 1 50); do
      [ "$(title)" = "Morvel *" ] && break 2
      sleep 0.2
    done
  done
  [ "$(title)" = "Morvel *" ] || fail "a click on Model left the title at \"$(title)\""
  # Each step gets a few frames even on a loaded machine: the edit becomes an undo step once it
  # has settled, a frame after the click.
  sleep 2
  xdotool mousemove --window "$id" 104 106 click 1
  sleep 2
  xdotool key --window "$id" Control_R+z
  sleep 2
  kill -TERM $pid
  wait $pid || fail "the editor ended with status $? after SIGTERM"
' "$program"

fail() { echo "FAIL: $*"; echo "--- Log.txt:"; cat Log.txt; exit 1; }
recovery=$(cat recovery.txt 2>/dev/null) || fail "no recovery note"
[ -f "$recovery" ] || fail "the recovery note names $recovery, which is not there"
models=$(grep -c '<Type val="Model">' "$recovery" || true)
[ "$models" -eq 1 ] || fail "$models models in the recovery file, not 1 (two made by clicks, one undone)"
grep -q 'Unsaved changes of the scene were written to' Log.txt || fail "the log does not name the recovery file"
echo "two clicks made two models, Ctrl+Z took one back, SIGTERM kept the other in $recovery"
