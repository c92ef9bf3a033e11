"""Packs the staged members into game.dat: a 7z archive, one block per member.

The archive holds nothing of the moment it was made: the members go in by
name order, each with the same time and mode, so two builds of one source
give the same bytes.
"""

import os
import shutil

from util import DataError, run

# the time stored for every member (2024-01-01 00:00 UTC), unless the
# SOURCE_DATE_EPOCH convention names another
FIXED_TIME = 1704067200
MEMBER_MODE = 0o644


def seven_zip():
    for name in ("7z", "7zz", "7za"):
        path = shutil.which(name)
        if path:
            return path
    raise DataError("no 7z program found (Debian package 7zip)")


def members(stage):
    out = []
    for root, _, files in os.walk(stage):
        for f in files:
            out.append(os.path.relpath(os.path.join(root, f), stage).replace(os.sep, "/"))
    return sorted(out)


def member_time():
    text = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not text:
        return FIXED_TIME
    if not text.isdigit():
        raise DataError("SOURCE_DATE_EPOCH must be a count of seconds: %r" % text)
    return int(text)


def pack(stage, target, work):
    names = members(stage)
    stamp = member_time()
    for name in names:
        if len(name) >= 256 or not all(33 <= ord(c) < 127 for c in name):
            raise DataError("member name must be short printable ASCII: %r" % name)
        path = os.path.join(stage, name)
        os.chmod(path, MEMBER_MODE)
        os.utime(path, (stamp, stamp))
    listing = os.path.join(work, "members.txt")
    with open(listing, "w", encoding="ascii") as f:
        f.write("\n".join(names) + "\n")
    tmp = target + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    # -ms=off: non-solid, so every member is a block of its own; one thread,
    # so that the bytes never depend on how many cores the machine has
    run([seven_zip(), "a", "-t7z", "-ms=off", "-mx=7", "-mmt=1", "-bd", "-y", tmp, "@" + listing], cwd=stage)
    os.replace(tmp, target)


def list_members(target):
    """Member names, sizes and block numbers, as the archive itself lists them."""
    result = run([seven_zip(), "l", "-slt", "-ba", target])
    entries = []
    current = {}
    for line in result.stdout.decode("utf-8", "replace").splitlines() + [""]:
        line = line.strip()
        if not line:
            if "Path" in current:
                entries.append(current)
            current = {}
            continue
        if " = " in line:
            k, v = line.split(" = ", 1)
            current[k] = v
    return entries
