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
    local file=$1 ads=(--set ads.enabled=false)
    shift
    # Each screen is shown as it is, without the test-ad banner; the ad-* pictures show the ads.
    [[ $file == ad-* ]] && ads=()
    "$bin" --headless --data-dir "$data" --screenshot "$out/$file" "${ads[@]}" "$@" >/dev/null 2>&1
    echo "$out/$file"
}

# Long enough for every drop-in to land.
shot main-menu.png --seconds 3
shot level-screen.png --scene LevelScreenScene --seconds 3
shot settings.png --scene SettingScreen --seconds 3
# The parent gate over the grown-ups' screen, asked by "Rate the game", a year half typed.
printf '1.0 tap rateme\n2.0 tap Key1\n2.1 tap Key9\n' >"$data/gate.input"
shot parent-gate.png --scene SettingScreen --input "$data/gate.input" --seconds 2.5
# A book with a few stickers in it already, as after some days of play; the sticker scene adds
# its own, and then the book is opened from there.
cat >"$data/stickers.json" <<'BOOK'
{"sticker.dog": 1, "sticker.frog": 2, "sticker.lion": 1, "sticker.owl": 1, "sticker.panda": 1,
 "newest": "owl"}
BOOK
shot sticker.png --scene StickerScene --seconds 3
echo "2.5 tap StickerBookButton" >"$data/open-book.input"
shot sticker-book.png --scene StickerScene --input "$data/open-book.input" --seconds 3.5
shot addition.png --scene GameScene --activity 1 --seconds 3
shot subtraction.png --scene GameScene --activity 2 --seconds 3
shot counting.png --scene GameScene --activity 3 --seconds 3
shot missing-number.png --scene GameScene --activity 4 --seconds 3
shot sizes.png --scene GameScene --activity 5 --seconds 3
shot matching.png --scene GameScene --activity 6 --seconds 3
# The "more games" panel, opened by a tap, from the list the game ships (no network).
printf '2.0 tap btnReady\n' > "$data/promo.txt"
shot promo.png --set net.offline=true --input "$data/promo.txt" --seconds 3
# The bot in the middle of a game: pieces tried, answers given.
shot autoplay.png --autoplay --activity 6 --seed 2 --seconds 14.5
# The house ads: the children's banner below an addition, then the general network's
# full-screen ad with its close control (one due after every question, that network only).
shot ad-banner.png --autoplay --activity 1 --seed 3 --seconds 9
shot ad-interstitial.png --autoplay --activity 1 --seed 3 --seconds 9.8 \
    --set ads.activitiesBetweenAds=1 --set net.probe=asset://feeds/ads.json \
    --set ads.feed=asset://feeds/none.json --set ads.weights.admob=100 \
    --set ads.weights.saIntertitial=0 --set ads.weights.saVideo=0
# The grown-ups' Progress screen after twenty-five minutes of the bot playing every activity,
# both pages, and the calm screen of a used up play time (ten minutes a day, the bot's
# twenty-five played).
progress=$(mktemp -d)
"$bin" --headless --autoplay --activity 0 --seed 3 --seconds 1500 --set net.offline=true \
    --set ads.enabled=false --data-dir "$progress" >/dev/null 2>&1
progress_shot() {  # file, then the options that open the screen
    local file=$1
    shift
    "$bin" --headless --data-dir "$progress" --screenshot "$out/$file" --set ads.enabled=false \
        --set net.offline=true "$@" >/dev/null 2>&1
    echo "$out/$file"
}
progress_shot progress.png --scene ProgressScreen --seconds 1
printf '0.3 tap DetailsTab\n' >"$data/details.input"
progress_shot progress-hard.png --scene ProgressScreen --input "$data/details.input" --seconds 1
printf '{"playTimeMinutes": 10}\n' >"$progress/saves.json"
progress_shot time-up.png --seconds 2
rm -rf "$progress"
