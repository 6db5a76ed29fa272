#!/usr/bin/env bash
# Installs a build into a temporary prefix, moves the installed tree, and from another working folder plays
# the demo with the installed game: it finds its resources from its own place, with no path of the build
# built in, and wins every level; a screenshot loads the desktop back end from lib/mishap. The menu entry passes desktop-file-validate and the icons are in place;
# without its resources the game says where it looked.
#
#   install_test.sh BUILD_DIR
set -euo pipefail

build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"
# Moved after the install: nothing may point back into the prefix it was installed to, nor into the build.
mv "$work/prefix" "$work/moved"
prefix=$work/moved
for file in bin/mishap lib/mishap/mishap_desktop.so share/mishap/resources/game_data.json share/mishap/resources/Scenes/StartScene.json \
  share/applications/mishap.desktop share/icons/hicolor/scalable/apps/mishap.svg \
  share/icons/hicolor/16x16/apps/mishap.png share/icons/hicolor/48x48/apps/mishap.png \
  share/icons/hicolor/256x256/apps/mishap.png; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/setup installs it)"
desktop-file-validate "$prefix/share/applications/mishap.desktop" || fail "the menu entry is not valid"

mkdir -p "$work/elsewhere" "$work/data"
levels=$(python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))['levels']))" \
  "$prefix/share/mishap/resources/game_data.json")
out=$(cd "$work/elsewhere" && MISHAP_DATA_DIR="$work/data" "$prefix/bin/mishap" --headless --demo 2>&1) ||
  fail "the installed demo failed: $out"
won=$(grep -c '^level [0-9]*: won' <<<"$out" || true)
[ "$won" -eq "$levels" ] || fail "the installed demo won $won of $levels levels: $out"
echo "install test: the installed game won all $levels levels"

# A screenshot needs the desktop back end, installed apart from the program; without it, a clear error.
out=$(cd "$work/elsewhere" && MISHAP_DATA_DIR="$work/data" "$prefix/bin/mishap" --headless --frames 2 \
  --screenshot "$work/shot.png" 2>&1) || fail "the installed game took no screenshot: $out"
[ -s "$work/shot.png" ] || fail "the installed game wrote no screenshot: $out"
mv "$prefix/lib/mishap/mishap_desktop.so" "$work/module.so"
if out=$(cd "$work/elsewhere" && MISHAP_DATA_DIR="$work/data" "$prefix/bin/mishap" --headless --frames 2 \
  --screenshot "$work/none.png" 2>&1); then
  fail "a screenshot was reported without the desktop back end: $out"
fi
grep -q "the desktop back end (mishap_desktop.so, .*) cannot be loaded; looked in:" <<<"$out" &&
  grep -q "$prefix/lib/mishap/mishap_desktop.so: not there" <<<"$out" ||
  fail "no clear error without the desktop back end: $out"
[ ! -e "$work/none.png" ] || fail "a screenshot file was left without the desktop back end"
out=$(cd "$work/elsewhere" && MISHAP_DATA_DIR="$work/data" "$prefix/bin/mishap" --headless --frames 2 2>&1) ||
  fail "without the desktop back end, a headless run failed: $out"
mv "$work/module.so" "$prefix/lib/mishap/mishap_desktop.so"
echo "install test: the screenshot loads the desktop back end; without it the game says where it looked"

# Without its resources, a clear error naming where it looked, and no game.
mv "$prefix/share/mishap/resources" "$work/away"
if out=$(cd "$work/elsewhere" && MISHAP_DATA_DIR="$work/data" "$prefix/bin/mishap" --headless --frames 1 2>&1); then
  fail "the game ran without its resources: $out"
fi
grep -q "cannot find the game's resources (a folder holding game_data.json) in $prefix/share/mishap/resources, " <<<"$out" ||
  fail "no clear error without the resources: $out"
echo "install test: without its resources: $out"
