#!/usr/bin/env bash
# The English manual pages under the C locale and under UTF-8: troff warns of nothing in either,
# the C locale shows the English glosses of the Chinese captions, and UTF-8 the captions
# themselves. Arguments: pairs of a made page and a caption that it must show under UTF-8.
set -uo pipefail
failures=0
while [ "$#" -ge 2 ]; do
    page=$1 caption=$2
    shift 2
    for locale in C C.UTF-8; do
        warnings=$(LANG=$locale LC_ALL=$locale man --warnings -l "$page" 2>&1 >/dev/null)
        if [ -n "$warnings" ]; then
            echo "FAIL: $(basename "$page") under $locale:"
            printf '%s\n' "$warnings" | head -n 5 | sed 's/^/    /'
            failures=$((failures + 1))
        fi
    done
    if ! LANG=C.UTF-8 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -qF -- "$caption"; then
        echo "FAIL: $(basename "$page") does not show \"$caption\" under UTF-8"
        failures=$((failures + 1))
    fi
    if LANG=C LC_ALL=C man -l "$page" 2>/dev/null | LC_ALL=C grep -q '[^ -~]'; then
        echo "FAIL: $(basename "$page") sets characters under C that its device does not have"
        failures=$((failures + 1))
    fi
done
echo "English manual pages under C and UTF-8: $failures failed"
[ "$failures" -eq 0 ]
