#!/usr/bin/env bash
# A program built with a run mode outside 0..3 returns 0 at once and creates nothing.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_VIDEODRIVER=offscreen CI=true timeout 20 "$program"
[ -z "$(ls -A)" ] || { echo "FAIL: files were created: $(ls -A)" >&2; exit 1; }
echo "returned 0 and created nothing"
