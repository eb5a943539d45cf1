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
# The forms of the help's usage and of every page's synopsis, each as its options in order: one
# line a form. A line of the usage that does not begin with the program's name goes on the form
# before it.
name=$(basename "$program")
formsof() {
    tr '[]|' '   ' | tr -s ' \t' '\n\n' | tr -d '*' | grep -E -- "^($name|--?[a-z][a-z-]*)\$" |
        awk -v name="$name" '$0 == name { if (n++) print line; line = name; next }
                             { line = line " " $0 } END { if (n) print line }'
}
helpforms=$(printf '%s\n' "$help" | sed -n '/^用法：/,/^$/p' | sed 's/^用法：//' | formsof)
for page in "$@"; do
    pageforms=$(sed -n '/^# \(SYNOPSIS\|用法\)$/,/^# [^S用]/p' "$page" | grep -E "^\\*$name\\*" | formsof)
    if [ -n "$helpforms" ] && [ "$helpforms" = "$pageforms" ]; then
        echo "ok: the synopsis of $(basename "$page") has the forms of --help"
        passes=$((passes + 1))
    else
        echo "FAIL: the synopsis of $(basename "$page") and the usage of --help differ:"
        diff <(echo "$helpforms") <(echo "$pageforms") | sed 's/^/    /'
        failures=$((failures + 1))
    fi
done
# scdoc stops at its first error, and the build's pipe keeps the page up to there: every page
# must be made whole.
if command -v scdoc >/dev/null; then
    for page in "$@"; do
        if errors=$(scdoc <"$page" 2>&1 >/dev/null); then
            echo "ok: scdoc makes all of $(basename "$page")"
            passes=$((passes + 1))
        else
            echo "FAIL: scdoc stops in $(basename "$page"): $errors"
            failures=$((failures + 1))
        fi
    done
fi
echo "$(basename "$program") manual pages: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
