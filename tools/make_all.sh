#!/usr/bin/env bash
# Regenerates every built-in asset of the game from scratch:
# voices, effects, music, numerals, backgrounds, pictures, font, the bundled
# cross-promotion list, credits.
# The results are committed, so building or playing never needs this.
#
# Usage: tools/make_all.sh [--install]   (--install first runs install-asset-tools)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch="${TMPDIR:-/tmp}/lp-npm"

if [ "${1:-}" = "--install" ]; then "$here/install-asset-tools" "$scratch"; fi

python3 "$here/make_voices.py"
"$here/make_sounds.sh"
python3 "$here/make_music.py"
python3 "$here/make_numerals.py"
python3 "$here/make_backgrounds.py"
"$here/copy_pictures.sh" "$scratch"
"$here/make_icons.sh"
"$here/copy_font.sh"
"$here/make_house_ads.sh"
python3 "$here/make_promo.py" "$scratch/node_modules"
python3 "$here/make_credits.py" "$scratch/node_modules"

# Size check and a final self-test of the shipped set.
du -sh "$here/../assets"
if [ -x "$here/../tests/assets/check_assets.sh" ]; then
    "$here/../tests/assets/check_assets.sh" "$here/../assets"
fi
