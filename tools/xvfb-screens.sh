#!/usr/bin/env bash
# Plays the game under Xvfb in its real window, from the first start through
# a level to the hiscore entry and out (Return held with its repeats to leave
# the diagram), then a second start through the settings (both ends of the
# volume sliders), the help, the about screen and the world scores without a
# server, a third start through the local table, the world table of a local
# score server, the help scrolled to its end, the more-games list and its link
# with no browser to open it, and a level to its panel and the name entry (a
# letter leaves the diagram, the next key follows at once), a fourth start in
# German through the help, the about screen and the world scores from a
# server of our own, and a start at a size without a profile (its reason in
# stderr.txt); and keeps a picture of every screen:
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
for tool in Xvfb import convert python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "xvfb-screens: $tool is missing (xvfb, imagemagick)" >&2; exit 1; }
done

out="$build/screens"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
server_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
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
# the name entry once a name is typed
end = end.replace("key T\nwait 300\n", "key T\nwait 300\nshot 11b_name_typed\n", 1)
# Return leaves the diagram held down, with the repeats of a held key
held = "down Return\nwait 400\nrepeat Return\nwait 100\nrepeat Return\nwait 300\nup Return\n"
end = end.replace("shot 10_diagram\nkey Return\n", "shot 10_diagram\n" + held, 1)
open(sys.argv[2], "w").write(first + answers + end)
EOF

# the second start: the screens the first one does not reach
steps() { for _ in $(seq "$2"); do printf 'key %s\nwait 250\n' "$1"; done; }
# help_and_about <first shot>: from the settings item of the main menu, the
# help at its top and scrolled to its end and the about screen, and back to
# the settings item
help_and_about() {
    steps Down 4
    printf 'key Return\nwait 1500\nshot %s_help\n' "$1"
    steps Down 30
    printf 'wait 600\nshot %s_help_end\nkey F1\nwait 1500\n' "$1"
    steps Down 2
    printf 'key Return\nwait 1500\nshot %s_about\nkey F1\nwait 1500\n' "$1"
    steps Up 6
}
{
    printf 'wait 10000\nkey Return\nwait 1200\nkey F1\nwait 1200\nkey F1\nwait 1500\n'
    # the settings: the sound slider at its lowest and highest
    steps Down 2
    printf 'key Return\nwait 1500\nshot 20_settings\n'
    steps Down 1
    printf 'wait 600\nshot 21_slider_focused\n'
    steps Left 18
    printf 'wait 600\nshot 22_slider_lowest\n'
    steps Right 18
    printf 'wait 600\nshot 23_slider_highest\n'
    printf 'key F2\nwait 1500\n'
    help_and_about 26
    # the world scores with no server: the box says so
    steps Down 2
    printf 'key Return\nwait 1500\nshot 24_world_modes\nkey Return\nwait 4000\nshot 25_world_failed\n'
    printf 'key F2\nwait 1500\nexit\n'
} >"$work/extras.txt"

# the third start: screens of the menus and of a level's end
{
    printf 'wait 10000\nkey Return\nwait 1200\nkey F1\nwait 1200\nkey F1\nwait 1500\n'
    # the local table (ten places), three items below GAME
    steps Down 3
    printf 'key Return\nwait 1500\nkey Return\nwait 1500\nshot 30_local_table\n'
    printf 'key F2\nwait 1200\nkey F2\nwait 1500\n'
    # the world table of the local server, at its top and at its end
    steps Down 1
    printf 'key Return\nwait 1500\nkey Return\nwait 5000\nshot 31_world_table\n'
    steps Down 12
    printf 'wait 1500\nshot 32_world_table_end\n'
    printf 'key F2\nwait 1200\nkey F2\nwait 1500\n'
    # the help: half a page down, then at its end
    steps Down 2
    printf 'key Return\nwait 1500\nkey F2\nwait 1500\nshot 33_help_scrolled\n'
    steps F2 12
    printf 'wait 1500\nshot 34_help_end\nkey Return\nwait 1500\n'
    # more games, and the first game's link with no browser to open it
    steps Down 1
    printf 'key Return\nwait 1500\nshot 35_more_games\nkey Return\nwait 1500\nshot 36_no_browser\n'
    printf 'key F1\nwait 1200\nkey F2\nwait 1500\n'
    # a new game: level 1 answered in the middle, each result with its pin
    steps Up 7
    printf 'key Return\nwait 1200\nkey Return\nwait 1500\nkey Return\nwait 1200\nkey Return\nwait 3000\n'
    for q in 1 2 3 4 5 6 7; do
        printf 'key 5\nwait 1000\nkey 5\nwait 400\nshot 4%s_pin\nwait 2100\n' "$q"
    done
    printf 'wait 1500\nshot 50_level_end\nkey Return\nwait 1500\nshot 51_diagram\n'
    # a letter leaves the diagram; the next key follows its release at once
    printf 'down h\nwait 150\nup h\ndown o\nwait 150\nup o\nwait 1500\nshot 52_name_after_quick_keys\n'
    printf 'exit\n'
} >"$work/screens.txt"

# a fourth start, in German: the help, the about screen and the world scores
# from a server of our own
{
    printf 'wait 10000\nkey Down\nwait 300\nkey Return\nwait 1200\nkey F1\nwait 1200\nkey F1\nwait 1500\n'
    steps Down 2
    help_and_about 60_de
    steps Down 2
    printf 'key Return\nwait 1500\nkey Return\nwait 4000\nshot 61_de_world_scores\n'
    printf 'key F2\nwait 1500\nexit\n'
} >"$work/german.txt"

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

# start <folder> <script> [VAR=value ...]: the game in a folder of its own
# (its language file starts empty), in the background
start() {
    local dir="$1" script="$2"
    shift 2
    mkdir -p "$dir"
    [ -e "$dir/quorvia" ] || cp "$game/quorvia" "$dir/quorvia"
    [ -e "$dir/game.dat" ] || ln -s "$game/game.dat" "$dir/game.dat"
    (cd "$dir" && exec env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy QUORVIA_SCREEN="$size" \
        QUORVIA_REGISTRY="$dir/registry.sqlite" QUORVIA_INPUT_SCRIPT="$script" \
        QUORVIA_SHOT_DIR="$out" QUORVIA_INSTANCE="xvfb$$" "$@" ./quorvia) 2>>"$out/stderr.txt" &
    game_pid=$!
}

# play <folder> <script> [VAR=value ...]: start, and take each screen the
# replay writes from the X display at once; answers the game's status
play() {
    start "$@"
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
    local status=0
    wait "$game_pid" || status=$?
    game_pid=""
    return "$status"
}

play "$work" "$work/input.txt" || echo "xvfb-screens: the game ended with status $?" >&2
# nobody listens on port 9 of the loopback
play "$work/extras" "$work/extras.txt" QUORVIA_SCORE_SERVER=127.0.0.1:9 \
    || echo "xvfb-screens: the second start ended with status $?" >&2

# the third start: a score server on the loopback with twelve names in the
# normal table, and no browser on the PATH
mkdir -p "$work/screens" "$work/nobrowser"
python3 - "$work/scores.json" <<'EOF'
import json, sys
names = ["ANNA", "BEN", "CLARA", "DAVID", "EVA", "FELIX", "GRETA", "HUGO", "IDA", "JONAS", "KARL", "LENA"]
table = {name: 1200 - 90 * i for i, name in enumerate(names)}
json.dump({"27/zennik_1": table}, open(sys.argv[1], "w"))
EOF
python3 "$here/tools/score_server.py" --port 0 --store "$work/scores.json" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 50); do
    port="$(sed -n 's/^listening on [0-9.]*:\([0-9]*\)$/\1/p' "$work/server.log")"
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || echo "xvfb-screens: the score server did not start" >&2
play "$work/screens" "$work/screens.txt" QUORVIA_SCORE_SERVER="127.0.0.1:${port:-9}" PATH="$work/nobrowser" \
    || echo "xvfb-screens: the third start ended with status $?" >&2
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
server_pid=""

# the fourth start, in German: a world table of twelve players, so that it
# scrolls
python3 -c 'import json, sys
names = "ANNA BEN CARLA DIRK EMMA FINN GRETA HUGO IDA JONAS KIM LARS".split()
json.dump({"27/zennik_1": {n: 1500 - 100 * i for i, n in enumerate(names)}}, open(sys.argv[1], "w"))' "$work/world.json"
/usr/bin/python3 "$here/tools/score_server.py" --port 0 --store "$work/world.json" >"$work/server.txt" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
    grep -q "listening on" "$work/server.txt" 2>/dev/null && break
    sleep 0.1
done
server="$(sed -n 's/^listening on //p' "$work/server.txt")"
play "$work/german" "$work/german.txt" QUORVIA_SCORE_SERVER="$server" \
    || echo "xvfb-screens: the German start ended with status $?" >&2
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
server_pid=""

# a size without a profile: the reason goes to stderr.txt (the error box's
# line); the box waits for the player, so the program is ended
start "$work/refused" "$work/extras.txt" QUORVIA_SCREEN=200x300
sleep 6
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""

for shot in "$out"/*.bmp; do
    [ -e "$shot" ] || continue
    convert "$shot" "${shot%.bmp}.png"
    rm "$shot"
done
echo "screens in $out:"
ls "$out"
