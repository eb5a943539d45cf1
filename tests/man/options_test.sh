#!/usr/bin/env bash
# A program's --help and its manual pages list the same options: each option of the help's option
# lines is a term of every page's options section, and each term there is in the help.
# Arguments: the program, then its manual page sources in scdoc.
set -uo pipefail
program=$1
shift

help=$(QT_QPA_PLATFORM=offscreen "$program" --help) || {
    echo "FAIL: $program --help exited with an error"
    exit 1
}
# The option lines of the help: two spaces, then the options up to the next run of two spaces.
helpoptions=$(printf '%s\n' "$help" | sed -nE 's/^  (-[^ ].*)$/\1/p' | sed -E 's/  .*//' |
    grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
if [ -z "$helpoptions" ]; then
    echo "FAIL: no option lines in $program --help"
    exit 1
fi

passes=0
failures=0
for page in "$@"; do
    # The terms of the options section: its lines that begin with a bold option.
    pageoptions=$(sed -n '/^# \(OPTIONS\|选项\)$/,/^# /p' "$page" | grep -E '^\*-' |
        grep -oE -- '\*--?[a-z][a-z-]*=?\*' | tr -d '*=' | sort -u)
    if [ "$helpoptions" = "$pageoptions" ]; then
        echo "ok: $(basename "$page") lists the options of --help: $(echo $helpoptions)"
        passes=$((passes + 1))
    else
        echo "FAIL: $(basename "$page") and --help differ:"
        diff <(echo "$helpoptions") <(echo "$pageoptions") | sed 's/^/    /'
        failures=$((failures + 1))
    fi
done
echo "$(basename "$program") manual pages: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
