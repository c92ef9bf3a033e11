#!/bin/sh
# Runs the socket, HTTP and SMS tests under ThreadSanitizer.
#   tools/tsan-net-tests.sh [build-folder]      (default: build-tsan)
# It configures the folder with -DQUORVIA_TSAN=ON, builds the four test
# programs and runs their network tests with halt_on_error, so any data race
# fails the run.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-tsan}
cmake -S "$here" -B "$build" -DQUORVIA_TSAN=ON -DQUORVIA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target platform_net_tests platform_sms_tests zdr_platform_tests zdr_runtime_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for program in platform_net platform_sms; do
    (cd "$build/tests/$program" && "./${program}_tests")
done
(cd "$build/tests/zdr_platform" && ./zdr_platform_tests --gtest_filter='Net*:Http*:Python*:Sms*:*/HttpStatusLines.*')
(cd "$build/tests/zdr_runtime" && ./zdr_runtime_tests --gtest_filter='*Cyclic*')
echo "ThreadSanitizer: network tests passed"
