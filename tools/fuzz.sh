#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, -DQUORVIA_FUZZ=ON, ASan+UBSan) into
# build-fuzz and runs each target, or the named ones, for a given time on a
# seed corpus made from the data set (the members of game.dat) and from
# small hand-made inputs. Inputs that crash, hang or run out of memory are
# written to <work>/crashes/<target>/; the growing corpus stays in
# <work>/corpus/<target>/ for the next run.
#
# usage: tools/fuzz.sh [-t seconds] [-j parallel] [-d game.dat] [-w work dir] [target ...]
#   -t  seconds per target (default 60)
#   -j  targets run at once (default 6)
#   -d  the data set (default build/game/game.dat; tools/build-data.sh build)
#   -w  work folder (default build-fuzz/fuzz-work)
# Targets: archive image strings imageset font game markup http worldscores
# records readutf sound (all when none is named).
#
# A run goes on after a crash (libFuzzer's fork mode), so one run reports
# every kind of fault it meets. A crash file replays with
#   build-fuzz/fuzz/fuzz_<target> <file>
# and, once mended, belongs in tests/fixtures/fuzz/<target>/.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60
parallel=6
data="$here/build/game/game.dat"
work="$here/build-fuzz/fuzz-work"
while getopts "t:j:d:w:" option; do
    case "$option" in
        t) seconds="$OPTARG" ;;
        j) parallel="$OPTARG" ;;
        d) data="$OPTARG" ;;
        w) work="$OPTARG" ;;
        *) sed -n '2,20p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
all=(archive image strings imageset font game markup http worldscores records readutf sound)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for t in "${targets[@]}"; do
    if [[ ! " ${all[*]} " =~ " $t " ]]; then
        echo "fuzz: no target $t (targets: ${all[*]})" >&2
        exit 2
    fi
done
if ! command -v clang++ >/dev/null; then
    echo "fuzz: needs clang with libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
    exit 1
fi
if [ ! -f "$data" ]; then
    echo "fuzz: no data set at $data (tools/build-data.sh build)" >&2
    exit 1
fi

build="$here/build-fuzz"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORVIA_FUZZ=ON -DQUORVIA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$parallel" --target "${targets[@]/#/fuzz_}"

# ---- seeds
members="$work/data"
if [ ! -d "$members" ] || [ "$data" -nt "$members" ]; then
    rm -rf "$members"
    mkdir -p "$members"
    7zz x -y -bd -o"$members" "$data" >/dev/null
fi
python3 - "$work/seeds" "$members" "$data" <<'EOF'
import glob, os, shutil, struct, subprocess, sys, tempfile

seeds, members, data = sys.argv[1], sys.argv[2], sys.argv[3]
SEP = b"\n#~#\n"

def put(target, name, content):
    folder = os.path.join(seeds, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)

def member(path):
    with open(os.path.join(members, path), "rb") as f:
        return f.read()

def utf(text):
    body = text.encode("utf-8")
    return struct.pack(">H", len(body)) + body

def some(pattern, n):
    return sorted(glob.glob(os.path.join(members, pattern)))[:n]

# archives: small ones of each method, a solid one, the data set's own head
with tempfile.TemporaryDirectory() as tmp:
    for name, text in [("a.txt", b"first member\n" * 20), ("sub/b.bin", bytes(range(256))), ("c.txt", b"")]:
        os.makedirs(os.path.dirname(os.path.join(tmp, name)), exist_ok=True)
        open(os.path.join(tmp, name), "wb").write(text)
    for tag, switches in [("copy", ["-m0=Copy"]), ("lzma", ["-m0=LZMA"]), ("lzma2", ["-m0=LZMA2", "-ms=on"]),
                          ("ppmd", ["-m0=PPMd"]), ("bzip2", ["-m0=BZip2"]), ("deflate", ["-m0=Deflate"]),
                          ("plainhead", ["-mhc=off"]), ("bcj", ["-mf=BCJ"])]:
        out = os.path.join(tmp, tag + ".7z")
        subprocess.run(["7zz", "a", "-bd", "-y", "-t7z"] + switches + [out, "a.txt", "sub", "c.txt"],
                       cwd=tmp, stdout=subprocess.DEVNULL, check=True)
        put("archive", tag + ".7z", open(out, "rb").read())
put("archive", "dataset-head.7z", open(data, "rb").read()[:65536])

# images: pictures of the data set and a few made with ImageMagick
for path in some("p240/img/*.png", 6) + some("p240/*.png", 4):
    put("image", os.path.basename(path), member(os.path.relpath(path, members)))
with tempfile.TemporaryDirectory() as tmp:
    for name, args in [("palette.png", ["-size", "16x8", "gradient:red-blue", "PNG8:%s"]),
                       ("deep.png", ["-size", "9x7", "gradient:white-black", "-interlace", "PNG", "-depth", "16", "PNG64:%s"]),
                       ("greyalpha.png", ["-size", "9x7", "gradient:white-black", "-define", "png:color-type=4", "%s"]),
                       ("baseline.jpg", ["-size", "17x9", "gradient:yellow-navy", "-quality", "80", "%s"]),
                       ("progressive.jpg", ["-size", "17x9", "gradient:yellow-navy", "-interlace", "JPEG", "%s"]),
                       ("grey.jpg", ["-size", "17x9", "gradient:white-black", "-colorspace", "Gray", "%s"])]:
        out = os.path.join(tmp, name)
        subprocess.run(["convert"] + [a.replace("%s", out) for a in args], check=True)
        put("image", name, open(out, "rb").read())

# string tables: the data set's (UTF records, flag byte 1) and 8-bit lines
for path in some("*.dat", 8):
    put("strings", os.path.basename(path), b"\x01" + member(os.path.basename(path)))
put("strings", "lines.txt", b"\x00// comment\r\nKEY=value\r\nLIST=a;b;;c\r\n#include a.txt\r\nX=#include b.txt\r\n"
    + SEP + b"A=1\r\n#INCLUDE b.txt\r\n" + SEP + b"B=2\r\n#include main.txt\r\n")
put("strings", "records.txt", b"\x01" + utf("KEY=v") + utf("#include a.txt") + SEP + utf("A=#include b.txt") + SEP + utf("B=x"))

# image sets and fonts of the data set
for path in some("p240/img/*.bin", 9):
    put("imageset", os.path.basename(path), member(os.path.relpath(path, members)))
for name in ["game", "menu", "score", "menu_red"]:
    put("font", name, b"\0" + member("p240/%s_0" % name) + SEP + member("p240/%s_1" % name))

# the rules: tours, levels, points and a script of choices
tours, levels, points = member("tours_params.dat"), member("levels.dat"), member("points.bin")
put("game", "dataset", tours + SEP + levels + SEP + points + SEP + bytes(range(1, 200)))
put("game", "dataset-hardcore", tours + SEP + levels + SEP + points + SEP + bytes([0x85] + list(range(9, 0, -1)) * 20))

# mark-up: texts of the data set and hand-made tags
for key in ["res_en.dat", "help_en.txt"]:
    text = member(key)
    put("markup", key, b"\x50" + text[:4000])
put("markup", "tags", b"\x64<p margin-left=3>one <font face=%BIG%>two</p><br><align align=justify>a b c d e f"
    b"<valign align=bottom><img src=%BOX% align=right> <anim src=%ANIM%><token token=%WORD%> &lt; <font color=ff00>x"
    b"<font face=system size=medium bold>sys<font face=default>\nline <token token=%LOOP%> <img src=%RECT%>")

# HTTP replies
for name, reply in [("plain", b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello"),
                    ("chunked", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n3\r\nabc\r\n0\r\nT: 1\r\n\r\n"),
                    ("close", b"HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\nbody until close"),
                    ("folded", b"HTTP/1.1 301 Moved\r\nLocation: /x\r\n  folded\r\nContent-Length: 0\r\n\r\n")]:
    put("http", name, reply)

# world-hiscore replies
put("worldscores", "table", b"".join(b"%d-*-NAME%d-*-%d\n" % (i, i, 1000 - i) for i in range(1, 11)))
put("worldscores", "broken", b"1-*-A-*-5\n2-*-<font face=system>B\n3-*-C-*-3-*-9\n\n-*--*-")

# stored records: settings, saved game and progress of each mode, hiscores,
# keys, the language file
saved = struct.pack(">5i", 3, 0, 480, 3, 95) + struct.pack(">21i", *([240, 200, 180] + [-1] * 18))
progress = struct.pack(">2i", 5, 0) + struct.pack(">21i", *([240] * 6 + [-1] * 15))
hiscores = struct.pack(">i", 10) + b"".join(utf("NAME%d" % i) for i in range(10)) \
    + b"".join(b"\x01" + struct.pack(">i", 1000 - i) for i in range(10)) + utf("PLAYER")
keys = [struct.pack(">2i", 48 + a, -1 - a) for a in range(9)]
put("records", "all", SEP.join([b"\x28\x14", saved, saved, progress, progress, hiscores] + keys + [b"\0\0\0\1"]))
put("records", "saved-only", SEP.join([b"", saved]))

# modified UTF-8
put("readutf", "records", utf("plain") + utf("\u00e9\u4e2d\u0000") + b"\x00\x03\xc0\x80x" + struct.pack(">q", 1) + b"\x02\x03abc")

# sounds of the data set and made with sox
for path in some("snd/*.wav", 4) + some("snd/*.mod", 2):
    put("sound", os.path.basename(path), member(os.path.relpath(path, members)))
with tempfile.TemporaryDirectory() as tmp:
    for name, args in [("u8.wav", ["-r", "8000", "-b", "8", "-e", "unsigned"]),
                       ("s16stereo.wav", ["-r", "11025", "-b", "16", "-c", "2"]),
                       ("adpcm.wav", ["-r", "8000", "-e", "ima-adpcm"])]:
        out = os.path.join(tmp, name)
        subprocess.run(["sox", "-n"] + args + [out, "synth", "0.05", "sine", "440"], check=True)
        put("sound", name, open(out, "rb").read())
EOF

# ---- runs
mkdir -p "$work/logs" "$work/findings"
run_target() {
    local t="$1"
    mkdir -p "$work/corpus/$t" "$work/crashes/$t"
    # each target's scratch folders (and those a crashed job leaves) in one
    # place of its own, removed after the run
    local scratch="$work/run/$t"
    rm -rf "$scratch"
    mkdir -p "$scratch/tmp"
    # Allocations over 2 GB fail as they may outside the fuzzer (libraries
    # allocate what a header announces, and the sanitizer's shadow of an
    # untouched 20 GB block alone is resident); a resident size over the
    # limit is a fault. A small quarantine keeps the resident size of many
    # decodes low.
    (cd "$scratch" && TMPDIR="$scratch/tmp" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32:detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=2048}" \
        LSAN_OPTIONS="suppressions=$here/tools/lsan-suppressions.txt" \
        "$build/fuzz/fuzz_$t" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
        -artifact_prefix="$work/crashes/$t/" "$work/corpus/$t" "$work/seeds/$t") >"$work/logs/$t.log" 2>&1 || true
    rm -rf "$scratch"
}
running=0
for t in "${targets[@]}"; do
    run_target "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

# ---- what each found input does, one line per distinct fault
classify() {
    local t="$1" file="$2" scratch="$work/run/classify-$t"
    mkdir -p "$scratch/tmp"
    (cd "$scratch" && TMPDIR="$scratch/tmp" ASAN_OPTIONS="allocator_may_return_null=1:max_allocation_size_mb=2048:detect_leaks=1" \
        LSAN_OPTIONS="suppressions=$here/tools/lsan-suppressions.txt" \
        timeout 120 "$build/fuzz/fuzz_$t" -timeout=10 -rss_limit_mb=2560 "$file" 2>&1 || true) |
        grep -m1 -E 'runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|uncaught exception|deadly signal' |
        sed -E 's/^==[0-9]+== ?//; s/ on address 0x[0-9a-f]+.*//; s/0x[0-9a-f]+/0x.../g; s/[0-9]+ (\*|\+|-) [0-9]+/n \1 n/' ||
        echo "(does not fail alone)"
    rm -rf "$scratch"
}

# ---- summary: executions, corpus, and what was found
status=0
printf '%-12s %12s %8s %8s  %s\n' target execs corpus found log
for t in "${targets[@]}"; do
    log="$work/logs/$t.log"
    execs="$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')"
    found="$(find "$work/crashes/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)"
    corpus="$(find "$work/corpus/$t" -type f | wc -l)"
    printf '%-12s %12s %8s %8s  %s\n' "$t" "${execs:-?}" "$corpus" "$found" "$log"
    [ "$found" -eq 0 ] || status=1
done
for t in "${targets[@]}"; do
    files="$(find "$work/crashes/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | sort)"
    [ -n "$files" ] || continue
    echo "== $t (one example of each in $work/findings/$t.txt)"
    for f in $files; do
        printf '%s\t%s\n' "$(classify "$t" "$f")" "$f"
    done | sort -t$'\t' -k1,1 -u | tee "$work/findings/$t.txt" | cut -f1 | sed 's/^/    /'
done
exit "$status"
