#!/usr/bin/env bash
# Figures of the whole program, headless: start-up to the first screen, CPU
# while idle in the menus, CPU and processor time per frame while playing,
# and peak memory, at 240x320 and 480x640, with the loop's 1 ms wait and with
# the handheld's own pacing (QUORVIA_SPIN_LOOP=1) for comparison.
# usage: bench/host_figures.sh [build dir]      (default: build)
# The table goes to standard output and to <build dir>/bench/host_figures.txt.
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
game="$build/game"
if [ ! -x "$game/quorvia" ] || [ ! -f "$game/game.dat" ]; then
    echo "host_figures: build the program and its data set first ($game/quorvia, $game/game.dat)" >&2
    exit 1
fi
ticks_per_second="$(getconf CLK_TCK)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# the script: marks the first pass of the loop (the first screen is painted
# on it), 20 s idle on the language list, then into level 1 and 10 s of
# play, then out
script="$work/input.txt"
{
    echo "mark first_screen"
    echo "wait 20000"
    for key in Return F1 F1 F1 F1 Return Return; do
        echo "key $key"
        echo "wait 1000"
    done
    echo "wait 16000"
    echo "exit"
} > "$script"

cpu_ticks() {
    # utime + stime of the process
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

sleep_until() {
    local target="$1" start="$2" now
    now="$(date +%s%N)"
    local left=$(( (start + target * 1000000 - now) / 1000000 ))
    if [ "$left" -gt 0 ]; then
        sleep "$(awk -v ms="$left" 'BEGIN { printf "%.3f", ms / 1000 }')"
    fi
}

measure() {
    local size="$1" pacing="$2"
    local run="$work/run-$size-$pacing"
    mkdir -p "$run/shots"
    cp "$game/quorvia" "$run/quorvia"
    ln -s "$game/game.dat" "$run/game.dat"
    local spin=0
    [ "$pacing" = "handheld" ] && spin=1
    local start
    start="$(date +%s%N)"
    (cd "$run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUORVIA_SCREEN="$size" \
        QUORVIA_REGISTRY="$run/registry.sqlite" QUORVIA_INPUT_SCRIPT="$script" QUORVIA_SHOT_DIR="$run/shots" \
        QUORVIA_INSTANCE="bench$$" QUORVIA_SPIN_LOOP="$spin" exec ./quorvia) 2> "$run/stderr.txt" &
    local pid=$!

    # the times below count from the first pass of the loop
    local mark="" tries=0
    while [ -z "$mark" ] && [ "$tries" -lt 600 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
        tries=$((tries + 1))
        mark="$(awk '/input script: mark first_screen at/ { print $NF }' "$run/stderr.txt")"
    done
    if [ -z "$mark" ]; then
        echo "host_figures: the program did not reach its first screen ($run/stderr.txt)" >&2
        cat "$run/stderr.txt" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    local first_ms=$(( mark - start / 1000000 ))
    local zero=$(( mark * 1000000 ))
    sleep_until 6000 "$zero"; local idle0; idle0="$(cpu_ticks "$pid")"
    sleep_until 16000 "$zero"; local idle1; idle1="$(cpu_ticks "$pid")"
    sleep_until 31000 "$zero"; local play0; play0="$(cpu_ticks "$pid")"
    sleep_until 41000 "$zero"; local play1; play1="$(cpu_ticks "$pid")"
    local peak
    peak="$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")"
    wait "$pid" || true

    awk -v size="$size" -v pacing="$pacing" -v first="$first_ms" -v i0="$idle0" -v i1="$idle1" \
        -v p0="$play0" -v p1="$play1" -v hz="$ticks_per_second" -v peak="$peak" 'BEGIN {
        idle = (i1 - i0) / hz / 10 * 100
        play = (p1 - p0) / hz / 10 * 100
        frames = 10000 / 42
        printf "%-8s %-9s %8s ms %9.1f %% %9.1f %% %9.2f ms %8.1f MiB\n", size, pacing, first, idle, play,
               (p1 - p0) / hz * 1000 / frames, peak / 1024
    }'
}

out="$build/bench/host_figures.txt"
mkdir -p "$build/bench"
{
    echo "screen   pacing    first screen   idle CPU   play CPU  CPU/frame  peak RSS"
    for size in 240x320 480x640; do
        for pacing in wait1ms handheld; do
            measure "$size" "$pacing"
        done
    done
} | tee "$out"
