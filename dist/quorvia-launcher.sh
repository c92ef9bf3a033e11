#!/bin/sh
# Starts the installed game (installed as <prefix>/bin/quorvia; the program
# and its data live in <prefix>/lib/quorvia).
#
# The installed folder may be read-only, and the game writes its language
# choice (langid) beside itself. So the game runs in a folder of the
# player's own, the one that also holds its record stores:
# ${XDG_DATA_HOME:-~/.local/share}/quorvia, with links to the installed
# game.dat and licences. Put a file uselog.txt there to have the game write
# its zoutput.txt and zerror.txt logs there.
set -eu

bin="$(dirname "$(readlink -f "$0")")"
game="$(cd "$bin/../lib/quorvia" && pwd)"

case "${XDG_DATA_HOME:-}" in
    /*) data="$XDG_DATA_HOME" ;;
    *) data="${HOME:?HOME is not set}/.local/share" ;;
esac
folder="$data/quorvia"
mkdir -p "$folder"
ln -sfn "$game/game.dat" "$folder/game.dat"
ln -sfn "$game/licences" "$folder/licences"

QUORVIA_FOLDER="$folder" exec "$game/quorvia" "$@"
