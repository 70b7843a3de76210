#!/usr/bin/env bash
# Starts an editor program headless, stops it with a signal once it is running, and checks
# that it closed in order: the log finished, the settings files written, and with nothing edited
# no recovery file.
set -euo pipefail
program=$1
signal=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Job control, so the program starts with default signal handling: a plain background job of a
# script has SIGINT ignored, and a program rightly keeps ignoring what its parent ignored.
set -m
SDL_VIDEODRIVER=offscreen CI=true "$program" &
pid=$!
# video.ini appears during start-up (the defaults are written at once); give the loop time to run.
for _ in $(seq 1 200); do
  [ -f video.ini ] && break
  sleep 0.1
done
sleep 1.5
kill "-$signal" "$pid"
status=0
wait "$pid" || status=$?

fail() { echo "FAIL: $*" >&2; echo "--- Log.txt" >&2; cat -A Log.txt >&2 || true; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status after SIG$signal"
expected_head=$(printf 'Log started\n\n\xD1reate D3D complete\nEnumerate Device List complete\nCreating D3DDevice successfull\n\n')
[ "$(head -c ${#expected_head} Log.txt)" = "$expected_head" ] || fail "log does not begin with the start-up lines"
[ "$(tail -n 1 Log.txt)" = "Log finished" ] || fail "log does not end with Log finished"
[ "$(wc -l < video.ini)" -eq 7 ] || fail "video.ini does not have seven lines"
grep -q '^Heigth=' video.ini || fail "video.ini lacks the Heigth line"
[ -f game.ini ] && [ ! -s game.ini ] || fail "game.ini is not an empty file"
[ ! -e recovery.txt ] && [ -z "$(find . -name '*.recovery.xml')" ] || fail "a recovery file without unsaved changes"
echo "closed in order after SIG$signal"
