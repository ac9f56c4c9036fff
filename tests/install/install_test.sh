#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under a prefix the build was not configured for,
# checks the installed tree, plays a few seconds of autoplay with the *installed* binary from
# an unrelated folder (it must find its own installed assets), and validates the desktop
# entry, the metainfo and the manual page with the real tools.
#
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail

build="${1:?usage: install_test.sh BUILD_DIR SOURCE_DIR}"
src="${2:?usage: install_test.sh BUILD_DIR SOURCE_DIR}"
id=org.littleparrot.game
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dest="$work/dest"
prefix=/opt/littleparrot-test
root="$dest$prefix"

# Install into the temporary tree; the build's own install_manifest.txt is left as it was.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && mv "$manifest" "$work/manifest.saved"  # even when root wrote it
DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
rc=$?
mkdir -p "$work/build" && cp "$manifest" "$work/build/installed-files.txt" 2>/dev/null
if [ -f "$work/manifest.saved" ]; then mv "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
if [ "$rc" -ne 0 ]; then
    cat "$work/install.log"
    fail "cmake --install failed"
    exit 1
fi

# The tree.
[ -x "$root/bin/littleparrot" ] || fail "no executable bin/littleparrot"
[ -x "$root/libexec/littleparrot/littleparrot-fetch" ] ||
    fail "no executable libexec/littleparrot/littleparrot-fetch"
if ! diff -r "$src/assets" "$root/share/littleparrot" >"$work/assets.diff"; then
    head -20 "$work/assets.diff"
    fail "share/littleparrot differs from the source assets"
fi
desktop="$root/share/applications/$id.desktop"
metainfo="$root/share/metainfo/$id.metainfo.xml"
man="$root/share/man/man6/littleparrot.6.gz"
for f in "$desktop" "$metainfo" "$man" "$root/share/doc/littleparrot/copyright" \
         "$root/share/doc/littleparrot/changelog.gz" "$root/share/doc/littleparrot/README.md" \
         "$root/share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -s "$f" ] || fail "missing ${f#"$root"/}"
done
for n in 48 64 128 256 512; do
    icon="$root/share/icons/hicolor/${n}x${n}/apps/$id.png"
    if ! file -b "$icon" 2>/dev/null | grep -q "PNG image data, $n x $n,"; then
        fail "icon ${n}x${n}: $(file -b "$icon" 2>&1)"
    fi
done

(cd "$src" && sha256sum --quiet -c packaging/icons/icon.svg.sha256 >/dev/null 2>&1) ||
    fail "assets/images/icon.svg changed since the icons were made: run tools/make_icons.sh"

# The installed binary, from a folder that has nothing to do with the game or its build.
mkdir -p "$work/elsewhere"
log="$work/run.log"
(cd "$work/elsewhere" &&
    env -u LP_ASSET_DIR SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
        "$root/bin/littleparrot" --headless --autoplay --activity 0 --seconds 6 --seed 7 \
        --trace --data-dir "$work/data" --set net.offline=true >"$log" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "installed binary exited with $rc"
grep -qxF "assets $(realpath "$root")/share/littleparrot" "$log" ||  # as /proc/self/exe has it
    fail "installed binary did not use its installed assets: $(grep '^assets ' "$log")"
grep -q "^scene load GameScene" "$log" || fail "autoplay never reached the game scene"
# Its web downloads go through the installed fetch helper (the probe is sent to a closed
# loopback port).
helper_log="$work/helper.log"
(cd "$work/elsewhere" &&
    env -u LP_ASSET_DIR SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
        "$root/bin/littleparrot" --headless --seconds 2 --data-dir "$work/data" \
        --set net.probe=http://127.0.0.1:9/ >"$helper_log" 2>&1)
grep -qxF "fetch helper $(realpath "$root")/libexec/littleparrot/littleparrot-fetch" "$helper_log" ||
    fail "the installed game did not start its installed fetch helper: $(grep 'fetch helper' "$helper_log")"
grep -q "^audio play " "$log" || fail "no sound was played"
if grep -q "missing asset" "$log"; then
    grep "missing asset" "$log" | head -5
    fail "missing assets in the installed tree"
fi
[ "$failed" -eq 0 ] || { echo "--- run log (tail)"; tail -20 "$log"; }

# One version everywhere: the binary's, the newest release of the metainfo, the changelog's.
version="$(sed -n 's/^Little Parrot \([0-9][0-9.]*\)$/\1/p' "$log" | head -1)"
release="$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)"
changelog="$(zcat "$root/share/doc/littleparrot/changelog.gz" | head -1 | sed 's/^[^(]*(\([^)]*\)).*/\1/')"
[ -n "$version" ] && [ "$release" = "$version" ] && [ "$changelog" = "$version" ] ||
    fail "versions differ: binary '$version', metainfo release '$release', changelog '$changelog'"

# The validators.
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 ||
    { cat "$work/desktop.log"; fail "desktop-file-validate"; }
appstreamcli validate --no-net --explain "$metainfo" >"$work/metainfo.log" 2>&1 ||
    { cat "$work/metainfo.log"; fail "appstreamcli validate"; }
# The whole tree at once: the metainfo's launchable desktop entry and its icon must be there.
appstreamcli validate-tree --no-net "$root" >"$work/tree.log" 2>&1 ||
    { cat "$work/tree.log"; fail "appstreamcli validate-tree"; }

# The metainfo shows the README's pictures (docs/screenshots), by their names.
for shot in $(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's|</image>||; s|.*/||'); do
    [ -f "$src/docs/screenshots/$shot" ] || fail "the metainfo shows $shot, which docs/screenshots lacks"
done

# The manual page renders without warnings and documents every option of --help.
warnings="$(zcat "$man" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)"
[ -z "$warnings" ] || fail "groff warnings in the manual page: $warnings"
page="$(zcat "$man" | LC_ALL=C.UTF-8 groff -man -Tutf8 2>/dev/null | sed 's/.\x08//g')"
for opt in $("$root/bin/littleparrot" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
    grep -qF -- "$opt" <<<"$page" || fail "the manual page lacks $opt"
done
for section in FILES ENVIRONMENT EXAMPLES; do
    grep -q "^$section" <<<"$page" || fail "the manual page has no $section section"
done
grep -qF "share/littleparrot/settings.json" <<<"$page" ||
    fail "the manual page does not name the settings file"
# The same page in every language (po4a), installed where man -L finds it, with the installed
# paths filled in.
for lang in $(grep -v '^#' "$src/po/LINGUAS"); do
    translated="$root/share/man/$lang/man6/littleparrot.6.gz"
    [ -s "$translated" ] || { fail "no manual page in $lang"; continue; }
    warnings="$(zcat "$translated" | preconv | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)"
    [ -z "$warnings" ] || fail "groff warnings in the $lang manual page: $warnings"
    page="$(zcat "$translated" | preconv | LC_ALL=C.UTF-8 groff -man -Tutf8 2>/dev/null |
            sed 's/.\x08//g')"
    for opt in $("$root/bin/littleparrot" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
        grep -qF -- "$opt" <<<"$page" || fail "the $lang manual page lacks $opt"
    done
    grep -qF "share/littleparrot/settings.json" <<<"$page" ||
        fail "the $lang manual page does not name the settings file"
done

# make uninstall takes away every file of the install and every folder of the game's own,
# leaving no empty folder behind.
make -s -C "$src" uninstall BUILD="$work/build" DESTDIR="$dest" >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log"; fail "make uninstall"; }
left="$(cd "$root" 2>/dev/null && find . -path '*littleparrot*' | sort)"
[ -z "$left" ] || fail "make uninstall left: $(echo $left)"

if [ "$failed" -eq 0 ]; then echo "install: all checks passed"; else echo "install: $failed failed"; fi
[ "$failed" -eq 0 ]
