#!/usr/bin/env bash
# Builds the data set twice, side by side, into two temporary folders and
# checks that both give the same bytes: game.dat, the licence texts and the
# desktop icons. On a difference it names the staged members that differ.
# Skips (status 77) when the data build's tools are missing.
# usage: tools/data-repro-test.sh
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
data="$here/data"
for tool in node npm rsvg-convert sox /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "data-repro-test: $tool is missing, nothing to check" >&2
        exit 77
    fi
done
if ! command -v 7z >/dev/null 2>&1 && ! command -v 7zz >/dev/null 2>&1; then
    echo "data-repro-test: 7z is missing, nothing to check" >&2
    exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# the two builds share node_modules: install it first, once, when it is due
if [ ! -f "$data/node_modules/.package-lock.json" ] \
    || [ "$data/package-lock.json" -nt "$data/node_modules/.package-lock.json" ]; then
    "$here/build-data.sh" "$work/a" >"$work/a.log" 2>&1 || { cat "$work/a.log" >&2; exit 1; }
    "$here/build-data.sh" "$work/b" >"$work/b.log" 2>&1 || { cat "$work/b.log" >&2; exit 1; }
else
    "$here/build-data.sh" "$work/a" >"$work/a.log" 2>&1 &
    first=$!
    status=0
    "$here/build-data.sh" "$work/b" >"$work/b.log" 2>&1 || status=$?
    wait "$first" || { cat "$work/a.log" >&2; exit 1; }
    [ "$status" -eq 0 ] || { cat "$work/b.log" >&2; exit 1; }
fi

same=1
for item in game/game.dat game/licences icons; do
    if ! diff -r "$work/a/$item" "$work/b/$item" >/dev/null; then
        echo "data-repro-test: $item differs between two builds" >&2
        same=0
    fi
done
if [ "$same" -eq 0 ]; then
    diff -rq "$work/a/data-work/stage" "$work/b/data-work/stage" >&2 || true
    exit 1
fi
echo "data-repro-test: two builds gave the same game.dat ($(stat -c %s "$work/a/game/game.dat") bytes), licences and icons"
