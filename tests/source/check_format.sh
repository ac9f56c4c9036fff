#!/usr/bin/env bash
# Every C++ file of the repository keeps the committed .clang-format. clang-format versions
# format differently, so the check uses the version scripts/install-deps installs.
set -euo pipefail
cd "$1"
fmt=$(command -v clang-format-14 || true)
if [ -z "$fmt" ]; then
    echo "clang-format-14 not found (scripts/install-deps installs it)" >&2
    exit 1
fi
bad=0
while IFS= read -r f; do
    if ! "$fmt" --dry-run -Werror "$f" >/dev/null 2>&1; then
        echo "not formatted: $f (run: $fmt -i $f)"
        bad=1
    fi
done < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench tools -name '*.cpp' -o -name '*.h')
exit $bad
