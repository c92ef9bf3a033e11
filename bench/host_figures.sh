#!/usr/bin/env bash
# Figures of the whole program, each beside the floor (build/bench/
# floor_presenter: a minimal SDL2 program that uploads and presents the
# screen's RGB565 texture every 42 ms) measured in the same run, interleaved
# game, floor, game, floor:
#   - idle CPU on the main menu (/proc/PID/stat over a window), at 240x320
#     and 480x640, on SDL's dummy video driver and, when Xvfb is installed,
#     in a real window under Xvfb (X11);
#   - peak memory (VmHWM) on the main menu;
#   - start-up from exec to the logo on the screen (dummy driver);
#   - the p99 and worst frame tick (update + paint + present) of a whole
#     21-level game at 480x640 (build/bench/game_playthrough_bench).
# usage: bench/host_figures.sh [build dir]      (default: build)
#   HOST_FIGURES_PAIRS (default 2) game/floor pairs per set-up,
#   HOST_FIGURES_WINDOW (default 10) seconds of each idle window.
# The table goes to standard output and to <build dir>/bench/host_figures.txt.
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
game="$build/game"
floor="$build/bench/floor_presenter"
playthrough="$build/bench/game_playthrough_bench"
pairs="${HOST_FIGURES_PAIRS:-2}"
window="${HOST_FIGURES_WINDOW:-10}"
for need in "$game/quorvia" "$floor"; do
    if [ ! -x "$need" ]; then
        echo "host_figures: build the program and the benchmarks first ($need)" >&2
        exit 1
    fi
done
if [ ! -f "$game/game.dat" ]; then
    echo "host_figures: build the data set first (tools/build-data.sh $build)" >&2
    exit 1
fi
hz="$(getconf CLK_TCK)"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# the script: through the language list, the welcome text and the sound
# question to the main menu, which is then left alone
settle=1
script="$work/input.txt"
{
    echo "wait 3000"
    echo "key Return"
    echo "wait 1500"
    echo "key F1"
    echo "wait 1500"
    echo "key F1"
    echo "wait 2000"
    echo "mark menu"
    echo "wait $(( (settle + window + 3) * 1000 ))"
    echo "exit"
} > "$script"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
peak_kib() { awk '/VmHWM/ { print $2 }' "/proc/$1/status"; }
sleep_ms() { sleep "$(awk -v ms="$1" 'BEGIN { printf "%.3f", (ms > 0 ? ms : 0) / 1000 }')"; }

# waits for a line matching pattern in file; prints its last field
await_line() {
    local file="$1" pattern="$2" pid="$3" found="" tries=0
    while [ -z "$found" ] && [ "$tries" -lt 900 ] && kill -0 "$pid" 2>/dev/null; do
        sleep 0.05
        tries=$((tries + 1))
        found="$(awk -v p="$pattern" '$0 ~ p { print $NF; exit }' "$file")"
    done
    echo "$found"
}

# CPU share (percent of a core) of pid over the window starting at zero_ms
# (+settle s); prints "percent peak_kib"
measure_window() {
    local pid="$1" zero="$2"
    sleep_ms $(( zero + settle * 1000 - $(now_ms) ))
    local c0 t0 c1 t1
    c0="$(cpu_ticks "$pid")"; t0="$(now_ms)"
    sleep "$window"
    c1="$(cpu_ticks "$pid")"; t1="$(now_ms)"
    local peak; peak="$(peak_kib "$pid")"
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v peak="$peak" \
        'BEGIN { printf "%.2f %d\n", (c1 - c0) / hz / ((t1 - t0) / 1000) * 100, peak }'
}

# game_idle SIZE DRIVER -> "percent peak_kib startup_to_logo_ms"
game_idle() {
    local size="$1" driver="$2"
    local run; run="$(mktemp -d "$work/game.XXXX")"
    cp "$game/quorvia" "$run/quorvia"
    ln -s "$game/game.dat" "$run/game.dat"
    local start; start="$(now_ms)"
    (cd "$run" && SDL_VIDEODRIVER="$driver" SDL_AUDIODRIVER=dummy QUORVIA_SCREEN="$size" \
        QUORVIA_REGISTRY="$run/registry.sqlite" QUORVIA_INPUT_SCRIPT="$script" QUORVIA_FRAME_LOG=1 \
        QUORVIA_INSTANCE="figures$$" exec ./quorvia) 2> "$run/stderr.txt" &
    local pid=$!
    local mark; mark="$(await_line "$run/stderr.txt" "input script: mark menu at" "$pid")"
    if [ -z "$mark" ]; then
        echo "host_figures: the program did not reach the main menu ($size, $driver):" >&2
        cat "$run/stderr.txt" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    local figures; figures="$(measure_window "$pid" "$mark")"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # the third frame shown is the logo (the first is the empty screen, the second "Loading...")
    local logo; logo="$(awk '/^display: frame 3 shown at/ { print $NF; exit }' "$run/stderr.txt")"
    if [ -n "$logo" ]; then logo=$(( logo - start )); else logo="-"; fi
    echo "$figures $logo"
}

# floor_idle SIZE DRIVER -> "percent peak_kib startup_to_first_frame_ms"
floor_idle() {
    local size="$1" driver="$2"
    local err="$work/floor-$size-$driver.txt"
    local start; start="$(now_ms)"
    "$floor" "$size" $(( settle + window + 3 )) "$driver" 2> "$err" &
    local pid=$!
    local first; first="$(await_line "$err" "floor: first frame at" "$pid")"
    if [ -z "$first" ]; then
        echo "host_figures: the floor program did not present ($size, $driver):" >&2
        cat "$err" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    local figures; figures="$(measure_window "$pid" "$first")"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$figures $(( first - start ))"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

drivers="dummy"
if command -v Xvfb > /dev/null; then
    for n in $(seq 90 130); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.txt" 2>&1 &
            xvfb_pid=$!
            sleep 1
            if kill -0 "$xvfb_pid" 2>/dev/null; then
                export DISPLAY=":$n"
                drivers="dummy x11"
            else
                xvfb_pid=""
            fi
            break
        fi
    done
fi

out="$build/bench/host_figures.txt"
mkdir -p "$build/bench"
{
    echo "machine: $(nproc) processors, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
         "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
    echo "idle: CPU of one core over ${window} s on the main menu, medians of $pairs interleaved game/floor pairs"
    printf "%-6s %-8s %10s %10s %7s %11s %11s %11s %11s\n" "video" "screen" "game CPU" "floor CPU" "ratio" \
        "game peak" "floor peak" "game logo" "floor 1st"
    for driver in $drivers; do
        for size in 240x320 480x640; do
            : > "$work/g.txt"; : > "$work/f.txt"
            for _ in $(seq "$pairs"); do
                game_idle "$size" "$driver" >> "$work/g.txt"
                floor_idle "$size" "$driver" >> "$work/f.txt"
            done
            gc="$(cut -d' ' -f1 "$work/g.txt" | median)"; fc="$(cut -d' ' -f1 "$work/f.txt" | median)"
            gm="$(cut -d' ' -f2 "$work/g.txt" | median)"; fm="$(cut -d' ' -f2 "$work/f.txt" | median)"
            gl="$(cut -d' ' -f3 "$work/g.txt" | grep -v -- - | median || true)"
            fl="$(cut -d' ' -f3 "$work/f.txt" | median)"
            awk -v d="$driver" -v s="$size" -v gc="$gc" -v fc="$fc" -v gm="$gm" -v fm="$fm" -v gl="$gl" -v fl="$fl" \
                'BEGIN { printf "%-6s %-8s %8.2f %% %8.2f %% %6.2fx %7.1f MiB %7.1f MiB %8s ms %8s ms\n",
                         d, s, gc, fc, (fc > 0 ? gc / fc : 0), gm / 1024, fm / 1024, gl, fl }'
        done
    done
    if [ -x "$playthrough" ]; then
        echo "a whole 21-level game at 480x640, dummy driver (game_playthrough_bench):"
        "$playthrough" | sed 's/^/  /'
    fi
} | tee "$out"
