#!/usr/bin/env bash
# Installs the game into a temporary prefix (cmake --install) and checks the
# layout: the program with game.dat and the licence texts in lib/quorvia, the
# launcher in bin, a valid desktop entry and its icons in share. Then starts
# the installed game once through its launcher, headless, with a home folder
# of its own: it must choose a language, end cleanly, keep its language file
# and record stores in the player's data folder and write nothing into the
# installed tree. Skips (status 77) when the program or its data is not built.
# usage: tools/install-test.sh <build dir>
set -euo pipefail

build="$(cd "${1:?usage: $0 <build dir>}" && pwd)"
if [ ! -x "$build/game/quorvia" ] || [ ! -f "$build/game/game.dat" ]; then
    echo "install-test: build the program and its data set first ($build/game)" >&2
    exit 77
fi
command -v desktop-file-validate >/dev/null 2>&1 \
    || { echo "install-test: desktop-file-validate is missing (desktop-file-utils)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() {
    echo "install-test: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; echo "install-test: cmake --install failed" >&2; exit 1; }

# ---- the layout
game="$prefix/lib/quorvia"
[ -x "$game/quorvia" ] || fail "no program $game/quorvia"
cmp -s "$game/game.dat" "$build/game/game.dat" || fail "$game/game.dat is not the built data set"
for licence in README flag-icons i18n-iso-countries world-atlas natural-earth dejavu-fonts; do
    [ -s "$game/licences/$licence.txt" ] || fail "no licence text licences/$licence.txt"
done
[ -x "$prefix/bin/quorvia" ] || fail "no launcher $prefix/bin/quorvia"

entry="$prefix/share/applications/quorvia.desktop"
if [ -f "$entry" ]; then
    desktop-file-validate "$entry" || fail "the desktop entry is not valid"
    grep -qx 'Exec=quorvia' "$entry" || fail "the desktop entry does not start the launcher quorvia"
    grep -qx 'Icon=quorvia' "$entry" || fail "the desktop entry does not name the icon quorvia"
else
    fail "no desktop entry $entry"
fi
icons=("$prefix"/share/icons/hicolor/*/apps/quorvia.png)
[ -e "${icons[0]}" ] || fail "no icon under share/icons/hicolor"
for icon in "${icons[@]}"; do
    [ -e "$icon" ] || continue
    # the folder's size is the picture's size (the PNG header holds width and height)
    folder_size="$(basename "$(dirname "$(dirname "$icon")")")"
    picture_size="$(python3 -c 'import struct,sys
d=open(sys.argv[1],"rb").read(24)
assert d[:8]==b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon")" || picture_size="unreadable"
    [ "$folder_size" = "$picture_size" ] || fail "$icon is $picture_size, not $folder_size"
done

# ---- one run of the installed game through its launcher
home="$work/home"
mkdir -p "$home/shots"
cat >"$home/input.txt" <<'EOF'
# the language list of the first start, then the welcome text, then out
wait 10000
shot 01_language
key Return
wait 1500
shot 02_welcome
exit
EOF
(cd "$game" && find . | sort) >"$work/tree.before"
status=0
env -u QUORVIA_REGISTRY -u QUORVIA_FOLDER -u QUORVIA_SCREEN \
    HOME="$home" XDG_DATA_HOME="$home/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    QUORVIA_INPUT_SCRIPT="$home/input.txt" QUORVIA_SHOT_DIR="$home/shots" QUORVIA_INSTANCE="install$$" \
    timeout 120 "$prefix/bin/quorvia" 2>"$work/stderr.txt" || status=$?
[ "$status" -eq 0 ] || { cat "$work/stderr.txt" >&2; fail "the installed game ended with status $status"; }
for shot in 01_language 02_welcome; do
    [ -s "$home/shots/$shot.bmp" ] || fail "the installed game showed no screen $shot"
done
own="$home/data/quorvia"
langid="$(od -An -tx1 "$own/langid" 2>/dev/null | tr -d ' \n')" || langid=""
[ "$langid" = "00000000" ] || fail "the language choice was not kept in $own/langid (got '$langid')"
[ -s "$own/registry.sqlite" ] || fail "the record stores are not in $own/registry.sqlite"
(cd "$game" && find . | sort) >"$work/tree.after"
diff "$work/tree.before" "$work/tree.after" >&2 || fail "the run wrote into the installed folder $game"

if [ "$failures" -ne 0 ]; then
    echo "install-test: $failures failure(s)" >&2
    exit 1
fi
echo "install-test: installed into a temporary prefix and ran once: all checks hold"
