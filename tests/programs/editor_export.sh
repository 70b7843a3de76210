#!/usr/bin/env bash
# The editor's batch export, run as a build server would run it: no window, no input. In a copy
# of the built data tree it exports the demo scene with SaverData/Demo.ini and with the
# defaults, and checks the saver it wrote: its archive passes our tester, lsar lists the same
# entries, the expected entries are there and no editor texture is, the saver plays frames
# through scenic-render and runs /t on a virtual display, and a second export gives the same
# bytes. Bad settings files are refused with a non-zero status, the reason on standard error and
# nothing touched; media outside the data tree and missing ones are left out and listed.
# Usage: editor_export.sh EDITOR RUN_DIR SCENIC_RAR SCENIC_RENDER
set -euo pipefail
editor=$(realpath "$1")
run=$(realpath "$2")
rar=$(realpath "$3")
render=$(realpath "$4")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir Data
for entry in "$run"/Data/*; do ln -s "$entry" Data/; done
cp -r "$run/SaverData" SaverData

fail() { echo "FAIL: $*"; [ -f err.txt ] && { echo "--- standard error:"; cat err.txt; }; exit 1; }
export_with() {
  status=0
  CI=true ALSOFT_DRIVERS=null timeout 120 "$editor" --export "$@" >out.txt 2>err.txt || status=$?
}

export_with Data/Scenes/Demo.xml SaverData/Demo.ini
[ "$status" -eq 0 ] || fail "exit status $status for the demo export"
saver=SaverData/Demo/scenic-demo
[ -x "$saver" ] || fail "no saver program $saver"
for beside in settings.txt Data.rar scenic-demo.png scenic-demo.xml; do
  [ -f "SaverData/Demo/$beside" ] || fail "no $beside beside the saver"
done
"$rar" t "$saver" >/dev/null || fail "scenic-rar t refuses the saver's archive"
"$rar" l "$saver" | sed -nE 's/^ +[0-9]+ +[0-9]+ +[a-z0-9]+ +[0-9a-f]{8} +[0-9-]+ [0-9:]+ +[-A-Z]{3}  (.*)$/\1/p' |
  sort >ours.txt
[ "$(wc -l <ours.txt)" -gt 20 ] || fail "scenic-rar lists $(wc -l <ours.txt) entries"
if command -v lsar >/dev/null; then
  lsar SaverData/Demo/Data.rar | tail -n +2 | sed 's/\/$//' | sort >theirs.txt
  [ "$(tr '\\' '/' <ours.txt | sort)" = "$(sort theirs.txt)" ] || { diff <(tr '\\' '/' <ours.txt | sort) theirs.txt; fail "lsar lists other entries"; }
fi
for entry in 'Data\scene.xml' 'Data\Meshes\walker.eap' 'Data\Meshes\walker_walk.esa' 'Data\Sound\loop.wav' 'Data\Digits\digit_ddot.jpg' 'Data\Notification\loader_ld.tga' \
              'Data\Bitmap\Logo.bmp' 'Data\cfg\settings.txt' 'Data\cfg\Text.txt'; do
  grep -qixF "$entry" ours.txt || fail "no entry $entry"
done
! grep -qiE '^Data\\(GUI|Editor)\\.*\.(tga|bmp|jpg|png|dds)$' ours.txt || fail "an editor texture was exported: $(grep -iE '^Data\\(GUI|Editor)\\' ours.txt | head -n 3)"

"$render" --saver "$saver" --seconds 2 --every 1 --size 160x120 --out frames >/dev/null 2>render-err.txt ||
  { cat render-err.txt; fail "scenic-render does not play the exported saver"; }
[ -s frames/frame_0001.png ] || fail "no frames from the exported saver"

# The exported program as a user starts it: /t (a test window) on a virtual X display, until the
# content is loaded from its own archive; space ends it.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  mkdir -p config runtime && chmod 700 runtime
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" ALSOFT_DRIVERS=null MORVEL_SAVER_LOG=1 \
    xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 640x480x24" env -u CI -u SDL_VIDEODRIVER bash -c '
      "$0" /t & pid=$!
      for _ in $(seq 1 600); do
        grep -q "All Data Was Loaded." Saver_Log.txt 2>/dev/null && break
        kill -0 $pid 2>/dev/null || { echo "FAIL: the exported saver ended while starting"; exit 1; }
        sleep 0.1
      done
      grep -q "All Data Was Loaded." Saver_Log.txt || { echo "FAIL: the exported saver never loaded"; kill $pid; exit 1; }
      sleep 1
      kill -0 $pid 2>/dev/null || { echo "FAIL: the exported saver ended by itself"; exit 1; }
      xdotool key space
      for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
      ! kill -0 $pid 2>/dev/null || { kill $pid; echo "FAIL: space did not end /t"; exit 1; }
      wait $pid
    ' "$work/$saver" || { [ -f Saver_Log.txt ] && sed "s/^/  log: /" Saver_Log.txt; fail "the exported saver did not run /t"; }
fi

cp "$saver" first-export
export_with Data/Scenes/Demo.xml SaverData/Demo.ini
[ "$status" -eq 0 ] && cmp -s first-export "$saver" || fail "a second export gives other bytes"

export_with Data/Scenes/Demo.xml SaverData/Defaults.ini
[ "$status" -eq 0 ] && [ -x SaverData/OUT/Saver.scr ] || fail "no saver from Defaults.ini (status $status)"

# Bad settings files: refused, the reason said, nothing outside touched.
echo kept >sentinel
echo kept >SaverData/Demo/sentinel
while IFS='|' read -r settings reason; do
  printf '%b' "$settings" >SaverData/bad.ini
  export_with Data/Scenes/Demo.xml SaverData/bad.ini
  [ "$status" -ne 0 ] || fail "accepted: $settings"
  grep -qF "$reason" err.txt || fail "no reason \"$reason\" for: $settings"
done <<'TABLE'
[EXPORT]\nOutDirectory=..|EXPORT OutDirectory ".." is not a plain folder name
[EXPORT]\nOutDirectory=../..|EXPORT OutDirectory "../.." is not a plain folder name
[EXPORT]\nOutDirectory=/tmp|EXPORT OutDirectory "/tmp" is not a plain folder name
[EXPORT]\nSaverFileName=../sentinel|EXPORT SaverFileName "../sentinel" is not a plain file name
[EXPORT]\nSettings=/etc/passwd|EXPORT Settings "/etc/passwd" is not a relative path inside the settings folder
[DIGITS]\ndigit_0=../../sentinel|DIGITS digit_0 "../../sentinel" is not a relative path inside the settings folder
TABLE
[ "$(cat sentinel)" = kept ] && [ "$(cat SaverData/Demo/sentinel)" = kept ] || fail "a refused export touched a file"
export_with Data/Scenes/Demo.xml SaverData/none.ini
[ "$status" -ne 0 ] && grep -q "cannot be read" err.txt || fail "a missing settings file was not refused"
export_with Data/Scenes/Demo.xml
[ "$status" -ne 0 ] && grep -q "needs a SCENE and a SETTINGS file" err.txt || fail "--export with one name was not refused"
# Scenes that are someone else's: a texture folder that climbs out of the data tree, a mesh that
# is not there. Both exports go on, and say what they left out.
rm Data/Scenes && mkdir Data/Scenes
for scene in "$run"/Data/Scenes/*; do ln -s "$scene" Data/Scenes/; done
mkdir secret && cp "$run/Data/Textures/backdrop.jpg" secret/ && printf 'SECRET-MARKER' >>secret/backdrop.jpg
sed 's|<Texture_path val="Data/Textures/">|<Texture_path val="Data/../secret/">|' "$run/Data/Scenes/Showcase.xml" \
  >Data/Scenes/Climbs.xml
sed 's|<FileName val="temple.emd"|<FileName val="gone.emd"|' "$run/Data/Scenes/Demo.xml" >Data/Scenes/Missing.xml
export_with Data/Scenes/Climbs.xml SaverData/Demo.ini
[ "$status" -eq 0 ] || fail "exit status $status for a scene with a texture folder outside"
grep -qF "lie outside the data tree" err.txt && grep -qF "Data/../secret/backdrop.jpg" err.txt ||
  fail "the texture folder outside the data tree was not reported"
! grep -q SECRET-MARKER SaverData/Demo/Data.rar || fail "a file outside the data tree was exported"
export_with Data/Scenes/Missing.xml SaverData/Demo.ini
[ "$status" -eq 0 ] && grep -qF "are missing" err.txt && grep -qF "gone.emd" err.txt || fail "the missing mesh was not listed"

echo "exported, checked, played and refused as expected"
