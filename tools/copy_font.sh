#!/usr/bin/env bash
# Copies the Andika font (SIL, OFL 1.1) unchanged into assets/fonts/ with
# its licence text.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../assets/fonts"
src=/usr/share/fonts/truetype/andika/Andika-Regular.ttf
copyright=/usr/share/doc/fonts-sil-andika/copyright
[ -f "$src" ] || { echo "missing $src: run tools/install-asset-tools" >&2; exit 1; }
mkdir -p "$out"
cp "$src" "$out/Andika-Regular.ttf"
# The licence stanza of the Debian copyright file, without its indentation.
awk '/^License: OFL-1.1-RFN$/ && seen++ {on=1; next}
     on && /^[^ ]/ {exit}
     on {sub(/^ /, ""); if ($0 == ".") $0 = ""; print}' "$copyright" | sed '/./,$!d' > "$out/OFL.txt"
[ -s "$out/OFL.txt" ] || { echo "could not extract the OFL text" >&2; exit 1; }
echo "copy_font: assets/fonts/Andika-Regular.ttf and OFL.txt"
