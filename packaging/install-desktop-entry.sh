#!/bin/sh
# Adds Quillan to the desktop's application menu for this user: writes quillan.desktop into
# ~/.local/share/applications (or $XDG_DATA_HOME/applications) with the program and the icon of this
# folder. Run it again after moving the folder; remove that file to take the entry away.
set -eu

folder=$(cd "$(dirname "$0")" && pwd -P)
case "$folder" in
*'
'*)
    echo "install-desktop-entry.sh: the folder's path holds a line break; a desktop entry cannot name it" >&2
    exit 1
    ;;
esac

# Exec takes the program as a quoted argument: \ " ` $ escaped inside the quotes, % doubled, and then
# every \ doubled once more because the whole value is a desktop-entry string.
quoted=$(printf '%s/quillan' "$folder" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g' -e 's/\\/\\\\/g')
# Icon and Path are plain strings: only \ is escaped.
plain=$(printf '%s' "$folder" | sed -e 's/\\/\\\\/g')

applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
entry="$applications/quillan.desktop"
sed -e "s|^Exec=.*|Exec=\"$(printf '%s' "$quoted" | sed 's/[|&\\]/\\&/g')\"|" \
    -e "s|^Icon=.*|Icon=$(printf '%s' "$plain" | sed 's/[|&\\]/\\&/g')/quillan.svg|" \
    -e "/^Icon=/a Path=$(printf '%s' "$plain" | sed 's/[|&\\]/\\&/g')" \
    "$folder/quillan.desktop" >"$entry.tmp"
mv "$entry.tmp" "$entry"
echo "Wrote $entry"
