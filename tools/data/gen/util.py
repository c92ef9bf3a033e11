"""Small helpers shared by the data build: file formats and hashing."""

import os
import struct
import subprocess
from concurrent.futures import ThreadPoolExecutor


class DataError(Exception):
    """A content rule is broken; the build must stop."""


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)


def write_bytes(path, data):
    ensure_dir(os.path.dirname(path))
    with open(path, "wb") as f:
        f.write(data)


def utf_record(text):
    """One readUTF record: a 2-byte big-endian length and modified UTF-8."""
    body = bytearray()
    for ch in text:
        c = ord(ch)
        if c > 0xFFFF:
            raise DataError("character outside the BMP: %r" % ch)
        if 0 < c < 0x80:
            body.append(c)
        elif c < 0x800:
            body += bytes([0xC0 | (c >> 6), 0x80 | (c & 0x3F)])
        else:
            body += bytes([0xE0 | (c >> 12), 0x80 | ((c >> 6) & 0x3F), 0x80 | (c & 0x3F)])
    if len(body) > 0xFFFF:
        raise DataError("UTF record too long")
    return struct.pack(">H", len(body)) + bytes(body)


def write_utf_table(path, lines):
    """A string table of UTF records, one record per line."""
    write_bytes(path, b"".join(utf_record(line) for line in lines))


def write_ascii_table(path, lines):
    """An 8-bit string table: ASCII lines, each ended by CR LF."""
    data = bytearray()
    for line in lines:
        raw = line.encode("ascii")
        if b"\r" in raw or b"\n" in raw:
            raise DataError("line break inside a table line: %r" % line)
        data += raw + b"\r\n"
    write_bytes(path, bytes(data))


def read_utf_records(data):
    """Splits UTF records back into text lines (the check reads files this way)."""
    lines = []
    pos = 0
    while pos < len(data):
        if pos + 2 > len(data):
            raise DataError("truncated UTF record length")
        (n,) = struct.unpack_from(">H", data, pos)
        pos += 2
        chunk = data[pos:pos + n]
        if len(chunk) != n:
            raise DataError("truncated UTF record")
        pos += n
        lines.append(decode_modified_utf8(chunk))
    return lines


def decode_modified_utf8(chunk):
    out = []
    i = 0
    while i < len(chunk):
        b = chunk[i]
        if b < 0x80 and b != 0:
            out.append(chr(b))
            i += 1
        elif b & 0xE0 == 0xC0 and i + 1 < len(chunk):
            out.append(chr(((b & 0x1F) << 6) | (chunk[i + 1] & 0x3F)))
            i += 2
        elif b & 0xF0 == 0xE0 and i + 2 < len(chunk):
            out.append(chr(((b & 0x0F) << 12) | ((chunk[i + 1] & 0x3F) << 6) | (chunk[i + 2] & 0x3F)))
            i += 3
        else:
            raise DataError("malformed modified UTF-8")
    return "".join(out)


def member_hash(name):
    """h = 31 h + c over the name's bytes taken as signed 8-bit, 32-bit wrap."""
    h = 0
    for b in name.encode("latin-1"):
        c = b - 256 if b > 127 else b
        h = (31 * h + c) & 0xFFFFFFFF
    return h - (1 << 32) if h & 0x80000000 else h


def run(cmd, **kw):
    """Runs a program from an argument vector; a failure stops the build."""
    result = subprocess.run(cmd, capture_output=True, **kw)
    if result.returncode != 0:
        raise DataError("%s failed (%d): %s" % (cmd[0], result.returncode,
                                                result.stderr.decode(errors="replace")[-2000:]))
    return result


def parallel(jobs, workers=None):
    """Runs callables in a thread pool (they mostly wait on child processes)."""
    workers = workers or max(2, os.cpu_count() or 2)
    with ThreadPoolExecutor(max_workers=workers) as pool:
        return list(pool.map(lambda job: job(), jobs))


def rsvg(svg_path, png_path, width, height):
    ensure_dir(os.path.dirname(png_path))
    run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", png_path, svg_path])
