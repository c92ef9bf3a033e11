#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UBSan
# (-DQUORVIA_SANITIZE=ON) into a build folder of its own and runs ctest
# there. A memory error, a leak or undefined behaviour fails the test it
# happens in (UBSan stops at the first report). The data set of the normal
# build is used; it is made (or brought up to date) there first.
# usage: tools/sanitize-tests.sh [sanitizer build dir] [normal build dir] [-- ctest arguments]
#        (default: build-sanitize, build)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
sanitize="${1:-$here/build-sanitize}"
normal="${2:-$here/build}"
shift $(( $# < 2 ? $# : 2 ))
[ "${1:-}" != "--" ] || shift
jobs="${QUORVIA_JOBS:-6}"

"$here/tools/build-data.sh" "$normal"
cmake -S "$here" -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIA_SANITIZE=ON -DQUORVIA_BENCH=OFF >/dev/null
cmake --build "$sanitize" -j "$jobs"
# the game tests read the data set from the build's own game folder
ln -sf "$normal/game/game.dat" "$sanitize/game/game.dat"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1:max_allocation_size_mb=2048${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/tools/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$sanitize"
ctest -j "$jobs" --output-on-failure --timeout 900 "$@"
