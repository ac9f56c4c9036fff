#!/usr/bin/env bash
# Makes the house ads shipped in assets/ads (what a fresh install shows with no network):
# banners and full-screen pictures for this game (general network) and for free learning
# (children's network), and a 6-second video with sound, all from the game's own pictures,
# font and music, with the ad server's answers that name them. Needs ffmpeg (with libvpx, libvorbis, drawtext), gcc and SDL2_image.
#
# Usage: tools/make_house_ads.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
assets="$here/../assets"
out="$assets/ads"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
font="$assets/fonts/Andika-Regular.ttf"

cc -O2 -o "$tmp/svg2png" "$here/svg2png.c" $(pkg-config --cflags --libs sdl2 SDL2_image)
"$tmp/svg2png" 320 \
    "$assets/images/parrot.svg" "$tmp/parrot.png" \
    "$assets/images/fruits/apple.svg" "$tmp/apple.png" \
    "$assets/images/fruits/banana.svg" "$tmp/banana.png" \
    "$assets/images/shapes/star.svg" "$tmp/star.png" \
    "$assets/images/shapes/butterfly.svg" "$tmp/butterfly.png" \
    "$assets/images/numbers/1.svg" "$tmp/n1.png" \
    "$assets/images/numbers/2.svg" "$tmp/n2.png" \
    "$assets/images/numbers/3.svg" "$tmp/n3.png"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
text() {  # text SIZE X Y WORDS
    printf "drawtext=fontfile=%s:text='%s':fontcolor=white:fontsize=%s:x=%s:y=%s:borderw=3:bordercolor=0x1d3557" \
        "$font" "$4" "$1" "$2" "$3"
}

# Banners: 640 x 100, picture at the left, one line of words.
banner() {  # banner OUT COLOUR PICTURE WORDS
    ff -f lavfi -i "color=c=$2:s=640x100" -i "$3" -filter_complex \
        "[1]scale=88:88[p];[0][p]overlay=12:6,$(text 32 112 '(h-text_h)/2' "$4")" \
        -frames:v 1 "$1"
}
banner "$out/general/banner.png" 0x2a9d8f "$tmp/parrot.png" "Little Parrot - count, add and match"
banner "$out/kids/banner.png" 0xe76f51 "$tmp/butterfly.png" "Free learning games for children"

# Full-screen pictures: 1024 x 768.
ff -f lavfi -i "color=c=0x457b9d:s=1024x768" -i "$tmp/parrot.png" -i "$tmp/apple.png" \
    -i "$tmp/banana.png" -filter_complex \
    "[1]scale=360:360[p];[2]scale=150:150[a];[3]scale=150:150[b];[0][p]overlay=332:250[x];[x][a]overlay=120:420[y];[y][b]overlay=754:420,$(text 64 '(w-text_w)/2' 80 'Little Parrot'),$(text 40 '(w-text_w)/2' 170 'Count, add and match with a friendly parrot'),$(text 34 '(w-text_w)/2' 660 'Six games for children aged 3 to 6')" \
    -frames:v 1 "$out/general/interstitial.png"
ff -f lavfi -i "color=c=0xf4a261:s=1024x768" -i "$tmp/n1.png" -i "$tmp/n2.png" -i "$tmp/n3.png" \
    -i "$tmp/star.png" -filter_complex \
    "[1]scale=200:200[a];[2]scale=200:200[b];[3]scale=200:200[c];[4]scale=120:120[s];[0][a]overlay=170:280[x];[x][b]overlay=412:280[y];[y][c]overlay=654:280[z];[z][s]overlay=452:520,$(text 60 '(w-text_w)/2' 80 'Learning is fun'),$(text 38 '(w-text_w)/2' 170 'Free number games for every child'),$(text 34 '(w-text_w)/2' 680 'Ask a grown-up to find more')" \
    -frames:v 1 "$out/kids/interstitial.png"

# Video: 6 s, 640 x 360, VP8 and Vorbis in WebM; the parrot hops across while the theme plays.
ff -f lavfi -i "color=c=0x8ecae6:s=640x360:r=15:d=6" -loop 1 -framerate 15 -i "$tmp/parrot.png" \
    -i "$assets/audio/music/theme.ogg" -filter_complex \
    "[1]scale=140:140[p];[0][p]overlay=x='-140+t*130':y='170-abs(sin(t*3.2))*90':shortest=1,$(text 40 '(w-text_w)/2' 30 'Hop along with Little Parrot')[v];[2]atrim=0:6,afade=t=out:st=5:d=1,aresample=44100[a]" \
    -map "[v]" -map "[a]" -t 6 -c:v libvpx -b:v 300k -c:a libvorbis -q:a 3 "$out/kids/video.webm"

# The ad server's answers for them (docs/ad-server.md).
cat > "$out/general/banner.json" <<'ANSWER'
{
  "picture": "banner.png",
  "width": 640,
  "height": 100,
  "click": "https://www.example.org/littleparrot"
}
ANSWER
cat > "$out/general/interstitial.json" <<'ANSWER'
{
  "picture": "interstitial.png",
  "width": 1024,
  "height": 768,
  "click": "https://www.example.org/littleparrot",
  "minSeconds": 3
}
ANSWER
cat > "$out/kids/banner.json" <<'ANSWER'
{
  "picture": "banner.png",
  "width": 640,
  "height": 100,
  "click": "https://www.example.org/littleparrot/learning"
}
ANSWER
cat > "$out/kids/interstitial.json" <<'ANSWER'
{
  "picture": "interstitial.png",
  "width": 1024,
  "height": 768,
  "click": "https://www.example.org/littleparrot/learning",
  "minSeconds": 3
}
ANSWER
cat > "$out/kids/video.xml" <<'ANSWER'
<?xml version="1.0" encoding="UTF-8"?>
<VAST version="3.0">
  <Ad id="house-video-1">
    <InLine>
      <AdSystem>Little Parrot house ads</AdSystem>
      <AdTitle>Hop along with Little Parrot</AdTitle>
      <Creatives>
        <Creative>
          <Linear skipoffset="00:00:05">
            <Duration>00:00:06</Duration>
            <MediaFiles>
              <MediaFile delivery="progressive" type="video/webm" width="640" height="360">video.webm</MediaFile>
            </MediaFiles>
            <VideoClicks>
              <ClickThrough>https://www.example.org/littleparrot/learning</ClickThrough>
            </VideoClicks>
          </Linear>
        </Creative>
      </Creatives>
    </InLine>
  </Ad>
</VAST>
ANSWER

ls -l "$out"/general "$out"/kids
