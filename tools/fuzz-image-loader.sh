#!/usr/bin/env bash
# Builds the image loader's libFuzzer target with clang and runs it briefly
# on a seed corpus of PNG and JPEG files made with ImageMagick.
# Usage: tools/fuzz-image-loader.sh [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if ! command -v clang++ >/dev/null; then
    echo "The fuzz target needs clang with libFuzzer: apt-get install clang" >&2
    exit 1
fi
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORVIA_FUZZ=ON -DQUORVIA_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_image_loader
work="$build/fuzz-image"
mkdir -p "$work/corpus" "$work/seeds"
seeds="$work/seeds"
convert -size 16x8 gradient:red-blue "PNG24:$seeds/rgb.png"
convert -size 16x8 gradient:red-blue "PNG8:$seeds/palette.png"
convert -size 9x7 xc:none -fill orange -draw "circle 4,3 4,0" "PNG32:$seeds/alpha.png"
convert -size 9x7 gradient:white-black -interlace PNG -depth 16 "PNG64:$seeds/deep.png"
convert -size 9x7 gradient:white-black -define png:color-type=4 "$seeds/greyalpha.png"
convert -size 17x9 gradient:yellow-navy -quality 80 "$seeds/baseline.jpg"
convert -size 17x9 gradient:yellow-navy -interlace JPEG "$seeds/progressive.jpg"
convert -size 17x9 gradient:white-black -colorspace Gray "$seeds/grey.jpg"
# A small quarantine keeps the resident size of many large decodes low.
ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32}" \
"$build/bench/fuzz_image_loader" -max_total_time="$seconds" -rss_limit_mb=3072 -malloc_limit_mb=1024 -max_len=65536 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$seeds"
