#!/usr/bin/env bash
# Makes the Debian package from this build with cpack (into a temporary folder) and checks it:
# its name, its files, that it depends on every library the binary and its fetch helper link
# *and* on every library the game opens itself with dlopen, and that lintian finds nothing wrong.
#
# Usage: package_test.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: package_test.sh BUILD_DIR}"
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && mv "$manifest" "$work/manifest.saved"  # even when root wrote it
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1
rc=$?
if [ -f "$work/manifest.saved" ]; then mv "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
if [ "$rc" -ne 0 ]; then
    cat "$work/cpack.log"
    fail "cpack failed"
    exit 1
fi

arch="$(dpkg --print-architecture)"
debs=("$work"/pkg/littleparrot_*_"$arch".deb)
deb="${debs[0]}"
[[ "$(basename "$deb")" =~ ^littleparrot_[0-9]+\.[0-9]+\.[0-9]+_${arch}\.deb$ ]] ||
    { fail "no littleparrot_<version>_$arch.deb: $(ls "$work/pkg")"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = littleparrot ] || fail "package name"
depends="$(dpkg-deb -f "$deb" Depends)"
depend_names="$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')"
contents="$(dpkg-deb --contents "$deb" | awk '{print $6}')"
for f in ./usr/bin/littleparrot ./usr/libexec/littleparrot/littleparrot-fetch \
         ./usr/share/littleparrot/settings.json \
         ./usr/share/littleparrot/images/icon.svg \
         ./usr/share/applications/org.littleparrot.game.desktop \
         ./usr/share/metainfo/org.littleparrot.game.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.littleparrot.game.svg \
         ./usr/share/icons/hicolor/48x48/apps/org.littleparrot.game.png \
         ./usr/share/icons/hicolor/512x512/apps/org.littleparrot.game.png \
         ./usr/share/man/man6/littleparrot.6.gz ./usr/share/man/de/man6/littleparrot.6.gz \
         ./usr/share/man/pt_BR/man6/littleparrot.6.gz \
         ./usr/share/doc/littleparrot/copyright ./usr/share/doc/littleparrot/changelog.gz; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done

# Every library the binary needs, linked or opened later, must come with the package; so must
# those of the fetch helper (libcurl among them).
binary="$build/littleparrot"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
needed="$(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}')"
helper_needed="$(objdump -p "$build/littleparrot-fetch" | awk '$1 == "NEEDED" {print $2}')"
grep -q '^libcurl\.so\.' <<<"$helper_needed" || fail "the fetch helper does not link the network library"
opened="$(strings -a "$binary" | grep -oE 'lib[A-Za-z0-9_+.-]+\.so\.[0-9]+' | sort -u |
          grep -vxF -f <(printf '%s\n' "$needed"))"
also="$(sed -n 's/^set(CPACK_LP_ALSO_OPENED "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" | tr ';' '\n')"
opened="$(printf '%s\n%s\n' "$opened" "$also" | sed '/^$/d')"
grep -q '^libvorbisfile' <<<"$opened" || fail "the sound library is not among the opened ones"
for lib in libavformat libavcodec libavutil libswscale libswresample; do
    grep -q "^$lib\.so\." <<<"$opened" || fail "the video library $lib is not among the opened ones"
done
for soname in $needed $helper_needed $opened; do
    owner="$(dpkg-query -S "*/$multiarch/$soname" 2>/dev/null | head -1 | sed 's/[:,].*//')"
    [ -n "$owner" ] || continue  # another release's name for a library that is also tried
    grep -qxF "$owner" <<<"$depend_names" ||
        fail "$soname comes from $owner, which Depends lacks: $depends"
done

# The build under test keeps its own copy of the font; make package links Debian's instead.
lint="$(lintian --suppress-tags duplicate-font-file "$deb" 2>&1 | grep -E '^[EW]: ')"
[ -z "$lint" ] || fail "lintian: $lint"

if [ "$failed" -eq 0 ]; then echo "package: all checks passed"; else echo "package: $failed failed"; fi
[ "$failed" -eq 0 ]
