#!/usr/bin/env bash
# Makes the house ads shipped in assets/ads (what a fresh install shows with no network):
# banners and full-screen pictures for this game (general network) and for free learning
# (children's network), and a 6-second video with sound, all from the game's own pictures,
# font and music, with the ad server's answers that name them. They carry no words but the
# game's name, so they read the same in every language the game speaks. Needs ffmpeg (with libvpx, libvorbis, drawtext), gcc and SDL2_image.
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

# Pictures are laid over in RGB (overlay's own YUV leaves a faint box round each).
# No words but the game's name (the same in every language): pictures, numbers and the signs
# of a sum say what the games are, to a child who cannot read yet and in any language.
sign() {  # sign SIZE X Y SIGN: a plus or an equals sign between pictures
    text "$1" "$2" "$3" "$4"
}

# Banners: 640 x 100, pictures in a row.
ff -f lavfi -i "color=c=0x2a9d8f:s=640x100" -i "$tmp/parrot.png" -i "$tmp/apple.png" \
    -i "$tmp/banana.png" -filter_complex \
    "[1]scale=88:88[p];[2]scale=70:70[a];[3]scale=70:70[b];[0][p]overlay=12:6:format=rgb[x];[x][a]overlay=390:15:format=rgb[y];[y][b]overlay=530:15:format=rgb,$(text 34 112 '(h-text_h)/2' 'Little Parrot'),$(sign 44 475 '(h-text_h)/2' '+')" \
    -pix_fmt rgb24 -frames:v 1 "$out/general/banner.png"
ff -f lavfi -i "color=c=0xe76f51:s=640x100" -i "$tmp/butterfly.png" -i "$tmp/n1.png" \
    -i "$tmp/n2.png" -i "$tmp/n3.png" -i "$tmp/star.png" -i "$tmp/apple.png" -filter_complex \
    "[1]scale=84:84[f];[2]scale=76:76[a];[3]scale=76:76[b];[4]scale=76:76[c];[5]scale=76:76[s];[6]scale=76:76[p];[0][f]overlay=16:8:format=rgb[x];[x][a]overlay=150:12:format=rgb[y];[y][b]overlay=240:12:format=rgb[z];[z][c]overlay=330:12:format=rgb[w];[w][s]overlay=450:12:format=rgb[v];[v][p]overlay=544:12:format=rgb" \
    -pix_fmt rgb24 -frames:v 1 "$out/kids/banner.png"

# Full-screen pictures: 1024 x 768. This game: its name, the parrot, and a sum in pictures
# (one apple and two bananas make three).
ff -f lavfi -i "color=c=0x457b9d:s=1024x768" -i "$tmp/parrot.png" -i "$tmp/apple.png" \
    -i "$tmp/banana.png" -i "$tmp/n3.png" -filter_complex \
    "[1]scale=320:320[p];[2]scale=130:130[a];[3]split[b1][b2];[b1]scale=130:130[b];[b2]scale=130:130[c];[4]scale=140:140[n];[0][p]overlay=352:180:format=rgb[x];[x][a]overlay=162:540:format=rgb[y];[y][b]overlay=382:540:format=rgb[z];[z][c]overlay=522:540:format=rgb[w];[w][n]overlay=762:535:format=rgb,$(text 72 '(w-text_w)/2' 60 'Little Parrot'),$(sign 90 318 560 '+'),$(sign 90 680 560 '=')" \
    -pix_fmt rgb24 -frames:v 1 "$out/general/interstitial.png"
# Learning for free: numbers, a star for every right answer, fruit to count.
ff -f lavfi -i "color=c=0xf4a261:s=1024x768" -i "$tmp/n1.png" -i "$tmp/n2.png" -i "$tmp/n3.png" \
    -i "$tmp/star.png" -i "$tmp/apple.png" -i "$tmp/banana.png" -i "$tmp/butterfly.png" \
    -filter_complex \
    "[1]scale=200:200[a];[2]scale=200:200[b];[3]scale=200:200[c];[4]split=3[s1][s2][s3];[s1]scale=110:110[s];[s2]scale=110:110[t];[s3]scale=110:110[u];[5]scale=150:150[p];[6]scale=150:150[q];[7]scale=150:150[f];[0][p]overlay=220:70:format=rgb[x0];[x0][f]overlay=437:60:format=rgb[x1];[x1][q]overlay=654:70:format=rgb[x2];[x2][a]overlay=170:280:format=rgb[x];[x][b]overlay=412:280:format=rgb[y];[y][c]overlay=654:280:format=rgb[z];[z][s]overlay=322:540:format=rgb[z1];[z1][t]overlay=457:540:format=rgb[z2];[z2][u]overlay=592:540:format=rgb" \
    -pix_fmt rgb24 -frames:v 1 "$out/kids/interstitial.png"

# Video: 6 s, 640 x 360, VP8 and Vorbis in WebM; the parrot hops across while the theme plays.
ff -f lavfi -i "color=c=0x8ecae6:s=640x360:r=15:d=6" -loop 1 -framerate 15 -i "$tmp/parrot.png" \
    -i "$assets/audio/music/theme.ogg" -filter_complex \
    "[1]scale=140:140[p];[0][p]overlay=x='-140+t*130':y='170-abs(sin(t*3.2))*90':shortest=1,$(text 40 '(w-text_w)/2' 30 'Little Parrot')[v];[2]atrim=0:6,afade=t=out:st=5:d=1,aresample=44100[a]" \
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
      <AdTitle>Little Parrot</AdTitle>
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
