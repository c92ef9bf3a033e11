#!/usr/bin/env bash
# Figures of the whole program, each beside the floor (build/bench/
# floor_presenter: a minimal SDL2 program that uploads and presents the
# screen's RGB565 texture every 42 ms) measured in the same run, interleaved
# game, floor, game, floor:
#   - idle CPU on the main menu (/proc/PID/stat over a window), at 240x320
#     and 480x640, on SDL's dummy video driver and, when Xvfb is installed,
#     in a real window under Xvfb (X11);
#   - peak memory (VmHWM) on the main menu, and after a whole level played
#     at 480x640 (the map pictures of a level are kept while it is played);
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

# the same start, then a new game: level 1 answered with the digit keys
played="$work/played.txt"
{
    head -n 7 "$script"
    printf 'key F1\nwait 1200\nkey F1\nwait 1500\nkey Return\nwait 1200\nkey Return\nwait 3000\n'
    for _ in 1 2 3 4 5 6 7; do printf 'key 5\nwait 1000\nkey 5\nwait 2500\n'; done
    printf 'mark played\nwait 5000\nexit\n'
} > "$played"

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

# await_line, but when the line does not come: the message and the file on
# standard error, pid ended, and a failure
await_or_end() {
    local file="$1" pattern="$2" pid="$3" what="$4"
    local found; found="$(await_line "$file" "$pattern" "$pid")"
    if [ -z "$found" ]; then
        echo "host_figures: $what:" >&2
        cat "$file" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    echo "$found"
}

# ends a program this shell started, and waits for it (not from a subshell:
# only the parent can wait)
end_program() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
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

# game_folder TAG -> a new folder holding a copy of the program and a link
# to the data set (the program writes its language file beside itself)
game_folder() {
    local run; run="$(mktemp -d "$work/$1.XXXX")"
    cp "$game/quorvia" "$run/quorvia"
    ln -s "$game/game.dat" "$run/game.dat"
    echo "$run"
}

# start_game RUN SIZE DRIVER SCRIPT [NAME=value ...]: the program of folder
# RUN in the background, on the input script, its standard error in
# RUN/stderr.txt; $! is its pid
start_game() {
    local run="$1" size="$2" driver="$3" input="$4"
    shift 4
    (cd "$run" && export SDL_VIDEODRIVER="$driver" SDL_AUDIODRIVER=dummy QUORVIA_SCREEN="$size" \
        QUORVIA_REGISTRY="$run/registry.sqlite" QUORVIA_INPUT_SCRIPT="$input" \
        QUORVIA_INSTANCE="figures$$" "$@" && exec ./quorvia) 2> "$run/stderr.txt" &
}

# game_idle SIZE DRIVER -> "percent peak_kib startup_to_logo_ms"
game_idle() {
    local size="$1" driver="$2"
    local run; run="$(game_folder game)"
    local start; start="$(now_ms)"
    start_game "$run" "$size" "$driver" "$script" QUORVIA_FRAME_LOG=1
    local pid=$!
    local mark
    mark="$(await_or_end "$run/stderr.txt" "input script: mark menu at" "$pid" \
        "the program did not reach the main menu ($size, $driver)")" || return 1
    local figures; figures="$(measure_window "$pid" "$mark")"
    end_program "$pid"
    # the third frame shown is the logo (the first is the empty screen, the second "Loading...")
    local logo; logo="$(awk '/^display: frame 3 shown at/ { print $NF; exit }' "$run/stderr.txt")"
    if [ -n "$logo" ]; then logo=$(( logo - start )); else logo="-"; fi
    echo "$figures $logo"
}

# game_played SIZE DRIVER -> peak_kib once level 1 has been played
game_played() {
    local size="$1" driver="$2"
    local run; run="$(game_folder play)"
    start_game "$run" "$size" "$driver" "$played"
    local pid=$!
    await_or_end "$run/stderr.txt" "input script: mark played at" "$pid" \
        "the program did not finish level 1 ($size, $driver)" > /dev/null || return 1
    peak_kib "$pid"
    end_program "$pid"
}

# floor_idle SIZE DRIVER -> "percent peak_kib startup_to_first_frame_ms"
floor_idle() {
    local size="$1" driver="$2"
    local err="$work/floor-$size-$driver.txt"
    local start; start="$(now_ms)"
    "$floor" "$size" $(( settle + window + 3 )) "$driver" 2> "$err" &
    local pid=$!
    local first
    first="$(await_or_end "$err" "floor: first frame at" "$pid" \
        "the floor program did not present ($size, $driver)")" || return 1
    local figures; figures="$(measure_window "$pid" "$first")"
    end_program "$pid"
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
    echo "peak memory after level 1 played at 480x640 (game) beside the floor's peak, medians of $pairs pairs"
    for driver in $drivers; do
        : > "$work/gp.txt"; : > "$work/fp.txt"
        for _ in $(seq "$pairs"); do
            game_played 480x640 "$driver" >> "$work/gp.txt"
            floor_idle 480x640 "$driver" | cut -d' ' -f2 >> "$work/fp.txt"
        done
        gp="$(median < "$work/gp.txt")"; fp="$(median < "$work/fp.txt")"
        awk -v d="$driver" -v gp="$gp" -v fp="$fp" \
            'BEGIN { printf "%-6s %-8s game %7.1f MiB  floor %7.1f MiB  game - floor %6.1f MiB\n",
                     d, "480x640", gp / 1024, fp / 1024, (gp - fp) / 1024 }'
    done
    if [ -x "$playthrough" ]; then
        echo "a whole 21-level game at 480x640, dummy driver (game_playthrough_bench):"
        "$playthrough" | sed 's/^/  /'
    fi
} | tee "$out"
