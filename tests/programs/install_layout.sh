#!/usr/bin/env bash
# The install target puts the programs where a user runs them and the savers where XScreenSaver
# finds them, and the installed saver still carries its data archive.
#   install_layout.sh BUILD_DIR SCENIC_RAR
set -euo pipefail
build=$1
rar=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /opt/morvel >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in scenic-editor scenic-animgraph scenic-saver scenic-saver-orin; do
  [ -x "$stage/opt/morvel/bin/$program" ] || fail "$program is not installed"
done
for saver in scenic-saver scenic-saver-orin; do
  link="$stage/opt/morvel/libexec/xscreensaver/$saver"
  [ "$(readlink "$link")" = "/opt/morvel/bin/$saver" ] || fail "no program link $link"
  description="$stage/opt/morvel/share/xscreensaver/config/$saver.xml"
  grep -q "<screensaver name=\"$saver\"" "$description" || fail "no description $description"
  grep -q 'arg="--root"' "$description" || fail "$description does not draw into the root window"
  "$rar" t "$stage/opt/morvel/bin/$saver" >/dev/null || fail "the installed $saver lost its data archive"
done
echo "install layout ok"
