"""The licence texts of the public data the game ships, written beside the program.

Each text is taken at build time from the installed package (the npm
package's LICENSE, Debian's copyright file); Natural Earth ships no file of
its own in the npm package, so its terms are written here. An index names
each source, its version and what the game takes from it.
"""

import json
import os
import shutil
import subprocess

from util import DataError, ensure_dir

NATURAL_EARTH_VERSION = "4.1.0"  # the edition world-atlas 2.0.2 redistributes

NATURAL_EARTH_TERMS = """\
Natural Earth, version {version}
https://www.naturalearthdata.com/

Natural Earth vector and raster map data is in the public domain. It may be
used in any manner, including modifying its content and design, electronic
dissemination and printing, for personal, educational and commercial
purposes. No permission is needed to use it and crediting its authors is
not required (the Terms of Use at naturalearthdata.com/about/terms-of-use/).

This game's country shapes are Natural Earth's Admin 0 countries (1:50m and
1:10m), as redistributed in TopoJSON form by the npm package world-atlas
(see world-atlas.txt).
"""

# (file in the licences folder, the source, what the game takes from it, licence)
NPM_SOURCES = [
    ("flag-icons.txt", "flag-icons", "the flag pictures", "MIT"),
    ("i18n-iso-countries.txt", "i18n-iso-countries", "the English and German country names", "MIT"),
    ("world-atlas.txt", "world-atlas", "the country shapes (from Natural Earth)", "ISC"),
]
DEBIAN_FONTS = ("dejavu-fonts.txt", "fonts-dejavu-core", "fonts-dejavu-extra")
FONT_COPYRIGHT = "/usr/share/doc/%s/copyright"


def npm_version(node_modules, package):
    path = os.path.join(node_modules, package, "package.json")
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)["version"]
    except (OSError, ValueError, KeyError) as e:
        raise DataError("cannot read the version of %s from %s: %s" % (package, path, e))


def debian_version(package):
    try:
        result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True)
    except OSError as e:
        raise DataError("dpkg-query is missing: %s" % e)
    if result.returncode != 0 or not result.stdout:
        raise DataError("the Debian package %s is not installed" % package)
    return result.stdout.decode("ascii", "replace").strip()


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        raise DataError("cannot read the licence text %s: %s" % (path, e))


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text if text.endswith("\n") else text + "\n")


def build_all(folder, node_modules):
    """Writes the licence texts and their index into folder (emptied first)."""
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    ensure_dir(folder)
    index = ["The public data in this game and the licences it comes under.", ""]

    for name, package, what, licence in NPM_SOURCES:
        version = npm_version(node_modules, package)
        text = read_text(os.path.join(node_modules, package, "LICENSE"))
        write_text(os.path.join(folder, name), "npm package %s %s\n\n%s" % (package, version, text))
        index.append("%-24s %s %s (%s): %s" % (name, package, version, licence, what))

    write_text(os.path.join(folder, "natural-earth.txt"), NATURAL_EARTH_TERMS.format(version=NATURAL_EARTH_VERSION))
    index.append("%-24s Natural Earth %s (public domain): the country shapes"
                 % ("natural-earth.txt", NATURAL_EARTH_VERSION))

    name, core, extra = DEBIAN_FONTS
    versions = "%s %s, %s %s" % (core, debian_version(core), extra, debian_version(extra))
    text = read_text(FONT_COPYRIGHT % core)
    if read_text(FONT_COPYRIGHT % extra) != text:
        text += "\n" + read_text(FONT_COPYRIGHT % extra)
    write_text(os.path.join(folder, name), "Debian packages %s\n\n%s" % (versions, text))
    index.append("%-24s DejaVu fonts, Debian %s (Bitstream Vera licence, changes public domain):"
                 " the bitmap fonts are drawn from DejaVu Sans and Sans Condensed" % (name, versions))

    write_text(os.path.join(folder, "README.txt"), "\n".join(index))
