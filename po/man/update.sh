#!/bin/sh
# Refreshes the manual page's template po/man/littleparrot.6.pot from the page the build made
# (<build>/packaging/littleparrot.6.in: help2man's page, with @NAME@ for the installed paths,
# the date and the version) and merges it into every po/man/<lang>.po, with po4a and
# po/man/po4a.cfg (a new language: add it to [po4a_langs] there and run this).
#
# With --check it changes nothing and fails when a catalogue lacks an entry of today's page,
# has one untranslated or fuzzy, or a translated page the build made is missing, still holds
# an @NAME@, or draws a warning from groff (make test runs it so).
#
# usage: po/man/update.sh [--check] [build folder, default build]
set -eu
check=no
[ "${1:-}" = "--check" ] && { check=yes; shift; }
cd "$(dirname "$0")/../.."
build="$(cd "${1:-build}" && pwd)"
master="$build/packaging/littleparrot.6.in"
[ -f "$master" ] || { echo "no $master: build first (make build)"; exit 1; }
langs="$(sed -n 's/^\[po4a_langs\] *//p' po/man/po4a.cfg)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp "$master" "$tmp/"

if [ "$check" = no ]; then
    # po4a writes the template and the merged catalogues under --destdir.
    po4a --no-translations --destdir "$tmp" po/man/po4a.cfg
    cp "$tmp/po/man/littleparrot.6.pot" po/man/
    for lang in $langs; do cp "$tmp/po/man/$lang.po" po/man/; done
    echo "po/man/littleparrot.6.pot: $(grep -c '^msgid' po/man/littleparrot.6.pot) entries"
    exit 0
fi

status=0
po4a-updatepo -f man -o generated -M UTF-8 -m "$master" -p "$tmp/page.pot" > /dev/null 2>&1
for lang in $langs; do
    po="po/man/$lang.po"
    msgcmp "$po" "$tmp/page.pot" || status=1
    stats="$(msgfmt --check --statistics -o /dev/null "$po" 2>&1)" || status=1
    case "$stats" in
        *fuzzy* | *untranslated*) echo "$po: $stats"; status=1 ;;
    esac
    page="$build/packaging/man/$lang/littleparrot.6"
    if [ ! -f "$page" ] || [ ! -f "$page.gz" ]; then
        echo "$lang: no translated page $page(.gz)"; status=1; continue
    fi
    if grep -n '@[A-Z_]*@' "$page"; then
        echo "$lang: names left unfilled in $page"; status=1
    fi
    warnings="$(preconv "$page" | groff -man -ww -z -Tutf8 2>&1)"
    if [ -n "$warnings" ]; then
        echo "$lang: groff: $warnings"; status=1
    fi
done
if [ "$status" = 0 ]; then
    echo "the manual page is whole in every language: $langs"
else
    echo "FAIL: run po/man/update.sh, translate the new entries of po/man/<lang>.po, build again"
fi
exit "$status"
