#!/usr/bin/env bash
# Plays the game under Xvfb in its real window, from the first start through
# a level to the hiscore entry and out, and keeps a picture of every screen:
# <build dir>/screens/NN_name.png (the screen as drawn) and
# <build dir>/screens/x11_NN_name.png (the whole X display, window included).
# usage: tools/xvfb-screens.sh [build dir] [WxH]     (default: build 240x320)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
size="${2:-240x320}"
game="$build/game"
if [ ! -x "$game/quorvia" ] || [ ! -f "$game/game.dat" ]; then
    echo "xvfb-screens: build the program and its data set first ($game)" >&2
    exit 77
fi
for tool in Xvfb import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "xvfb-screens: $tool is missing (xvfb, imagemagick)" >&2; exit 1; }
done

out="$build/screens"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# the game in a folder of its own, so that its language file starts empty
cp "$game/quorvia" "$work/quorvia"
ln -s "$game/game.dat" "$work/game.dat"

# the script of the end-to-end test, taken from its source
python3 - "$here/tests/zdr_host/host_e2e_test.cpp" "$work/input.txt" <<'EOF'
import re, sys
source = open(sys.argv[1]).read()
first = re.search(r'kFirstStartThroughALevel = R"\((.*?)\)";', source, re.S).group(1)
end = re.search(r'kToTheEnd = R"\((.*?)\)";', source, re.S).group(1)
answers = "key 5\nwait 1000\nkey 5\nwait 2500\n" * 7
open(sys.argv[2], "w").write(first + answers + end)
EOF

display=""
for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "xvfb-screens: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done

(cd "$work" && DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy QUORVIA_SCREEN="$size" \
    QUORVIA_REGISTRY="$work/registry.sqlite" QUORVIA_INPUT_SCRIPT="$work/input.txt" \
    QUORVIA_SHOT_DIR="$out" QUORVIA_INSTANCE="xvfb$$" exec ./quorvia) 2>"$out/stderr.txt" &
game_pid=$!

# each screen the replay writes is also taken from the X display at once
declare -A taken=()
while kill -0 "$game_pid" 2>/dev/null; do
    for shot in "$out"/*.bmp; do
        [ -e "$shot" ] || continue
        name="$(basename "$shot" .bmp)"
        if [ -z "${taken[$name]:-}" ]; then
            taken[$name]=1
            DISPLAY="$display" import -window root "$out/x11_$name.png" 2>/dev/null || true
        fi
    done
    sleep 0.1
done
wait "$game_pid" || echo "xvfb-screens: the game ended with status $?" >&2
game_pid=""

for shot in "$out"/*.bmp; do
    [ -e "$shot" ] || continue
    convert "$shot" "${shot%.bmp}.png"
    rm "$shot"
done
echo "screens in $out:"
ls "$out"
