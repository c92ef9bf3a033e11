#!/usr/bin/env bash
# Builds the program with AddressSanitizer and UBSan and plays two short
# scripted runs headless: the window closed during play, and the way out
# through the EXIT question. Any leak or memory error fails the run.
# usage: tools/asan-program.sh [asan build dir] [data build dir]
#        (default: build-asan, and the game.dat of build)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
asan="${1:-$here/build-asan}"
data="${2:-$here/build}/game/game.dat"
if [ ! -f "$data" ]; then
    echo "asan-program: no data set at $data (tools/build-data.sh build)" >&2
    exit 1
fi
cmake -S "$here" -B "$asan" -DQUORVIA_SANITIZE=ON -DQUORVIA_BENCH=OFF >/dev/null
cmake --build "$asan" -j "$(nproc)" --target quorvia

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$here/tests/zdr_host/host_e2e_test.cpp" "$work" <<'EOF'
import re, sys
source = open(sys.argv[1]).read()
first = re.search(r'kFirstStartThroughALevel = R"\((.*?)\)";', source, re.S).group(1)
end = re.search(r'kToTheEnd = R"\((.*?)\)";', source, re.S).group(1)
answers = "key 5\nwait 1000\nkey 5\nwait 2500\n" * 7
open(sys.argv[2] + "/close_in_play.txt", "w").write(first + "key 5\nwait 1500\nclose\nwait 10000\nexit\n")
open(sys.argv[2] + "/exit_question.txt", "w").write(first + answers + end)
EOF

status=0
for script in close_in_play exit_question; do
    run="$work/$script"
    mkdir -p "$run"
    cp "$asan/game/quorvia" "$run/quorvia"
    ln -s "$data" "$run/game.dat"
    if (cd "$run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUORVIA_REGISTRY="$run/registry.sqlite" \
            QUORVIA_INPUT_SCRIPT="$work/$script.txt" QUORVIA_INSTANCE="asan$$" \
            ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1 \
            timeout 600 ./quorvia) 2>"$run/stderr.txt" && ! grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$run/stderr.txt"; then
        echo "$script: clean"
    else
        echo "$script: FAILED" >&2
        cat "$run/stderr.txt" >&2
        status=1
    fi
done
exit "$status"
