#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix and plays a level from there.
# The moved copy must read its own content: a data sheet broken in it fails the run, naming it.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
test -x "$work/moved/bin/critter-run"
test -f "$work/moved/share/critter-run/data/ad_setting.json"
test -f "$work/moved/share/critter-run/levels/levels.json"
(cd "$work" && "$work/moved/bin/critter-run" play --quiet --data-dir "$work/saves")
echo '{ broken' > "$work/moved/share/critter-run/data/speeds.json"
if out=$("$work/moved/bin/critter-run" play --quiet --data-dir "$work/saves" 2>&1); then
  echo "the moved install played with a broken data sheet: it did not read its own content" >&2
  exit 1
fi
grep -q "$work/moved/share/critter-run" <<<"$out" || { echo "unexpected failure: $out" >&2; exit 1; }
echo "installed, moved and played"
