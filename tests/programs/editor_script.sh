#!/usr/bin/env bash
# Plays input scripts into an editor program headless, as `PROGRAM --script FILE`: a script that
# waits, moves, presses keys and takes a picture runs to its end, writes the picture and closes
# the program in order with status 0; scripts that cannot be carried out, and a --script without
# a readable file, end it with status 2 and say why.
set -euo pipefail
program=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; for f in out.txt Log.txt; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done; exit 1; }

# Runs the program with the arguments given; its status in $status, stderr in err.txt.
play() {
  rm -f Log.txt
  status=0
  SDL_VIDEODRIVER=offscreen CI=true ALSOFT_DRIVERS=null timeout 60 "$program" "$@" >out.txt 2>err.txt || status=$?
}

expect_refusal() {
  local message=$1 log=$2
  [ "$status" -eq 2 ] || fail "exit status $status, not 2, for: $message"
  grep -qxF "$message" err.txt || { cat err.txt >&2; fail "no message: $message"; }
  if [ "$log" = none ]; then
    [ ! -e Log.txt ] || fail "the program started before refusing: $message"
  else
    [ "$(tail -n 1 Log.txt)" = "Log finished" ] || fail "not closed in order after: $message"
  fi
}

cat >walk.txt <<'SCRIPT'
# Look round the scene and keep a picture
wait 3
move 100 100
key ctrl+s
hold shift+w 5
move 400 300
down right
move 420 300
up right
key escape
shot frame.png
SCRIPT
play --script walk.txt
[ "$status" -eq 0 ] || { cat err.txt >&2; fail "exit status $status after a script that ran to its end"; }
[ -s frame.png ] || fail "no picture"
[ "$(head -c 8 frame.png | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "the picture is no PNG"
size=$(od -An -tu1 -j16 -N8 frame.png | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = "800x600" ] || fail "the picture is $size, not the window's 800x600"
[ "$(tail -n 1 Log.txt)" = "Log finished" ] || fail "the log does not end with Log finished"
[ -f game.ini ] && [ -f video.ini ] || fail "the settings were not written on closing"

printf 'wait 1\n# the next line is wrong\nkey ctrl+banana\n' >bad.txt
play --script bad.txt
expect_refusal 'bad.txt line 3: key: unknown key "banana"' none

printf 'wait 2\nclick IDCP_Save\nwait 5\n' >gone.txt
play --script gone.txt
expect_refusal 'gone.txt line 2: no visible widget "IDCP_Save"' finished

play --script
expect_refusal "$program: --script needs a FILE" none

play --script missing.txt
expect_refusal "$program: cannot read the script missing.txt" none

play --script walk.txt --script gone.txt
expect_refusal "$program: one --script at a time" none

echo "scripts played, pictures written, refusals said"
