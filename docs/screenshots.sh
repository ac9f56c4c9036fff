#!/usr/bin/env bash
# Retakes the README's pictures with the game binary itself: each main screen and each
# activity, rendered headless at the design size. Run from anywhere after a build.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/littleparrot
out=docs/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"

shot() {  # file, then the options that open the screen
    local file=$1
    shift
    "$bin" --headless --data-dir "$data" --screenshot "$out/$file" "$@" >/dev/null 2>&1
    echo "$out/$file"
}

# Long enough for every drop-in to land.
shot main-menu.png --seconds 3
shot level-screen.png --scene LevelScreenScene --seconds 3
shot settings.png --scene SettingScreen --seconds 3
shot sticker.png --scene StickerScene --seconds 3
shot addition.png --scene GameScene --activity 1 --seconds 3
shot subtraction.png --scene GameScene --activity 2 --seconds 3
shot counting.png --scene GameScene --activity 3 --seconds 3
shot missing-number.png --scene GameScene --activity 4 --seconds 3
shot sizes.png --scene GameScene --activity 5 --seconds 3
shot matching.png --scene GameScene --activity 6 --seconds 3
# The bot in the middle of a game: pieces tried, answers given.
shot autoplay.png --autoplay --activity 6 --seed 2 --seconds 14.5
# The house ads: the children's banner below an addition, then the general network's
# full-screen ad with its close control (one due after every question, that network only).
shot ad-banner.png --autoplay --activity 1 --seed 3 --seconds 9
shot ad-interstitial.png --autoplay --activity 1 --seed 3 --seconds 9.8 \
    --set ads.activitiesBetweenAds=1 --set net.probe=asset://feeds/ads.json \
    --set ads.feed=asset://feeds/none.json --set ads.weights.admob=100 \
    --set ads.weights.saIntertitial=0 --set ads.weights.saVideo=0
