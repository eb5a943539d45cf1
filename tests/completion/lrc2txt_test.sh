#!/usr/bin/env bash
# The bash completion of lrc2txt, through bash-completion itself: what Tab offers after a partial
# command line. Arguments: bash-completion's main script, then the completion file.
set -uo pipefail
export LC_ALL=C.UTF-8
# shellcheck source=/dev/null
source "$1" || exit 1
# shellcheck source=/dev/null
source "$2" || exit 1

# compopt works only while bash itself runs a completion; here the function is called directly.
compopt() { :; }

cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
mkdir -p 歌词/子目录 text
touch 歌词/晴天.lrc 歌词/LOUD.LRC 歌词/notes.txt 晴天.lrc readme.txt
touch 歌词/子目录/晴天.mp3 歌词/子目录/LOUD.FLAC 歌词/子目录/cover.jpg

passes=0
failures=0
# Completes the words of a command line, the last being the one under the cursor, and compares
# the sorted offers with the expected ones.
offers()
{
    local expected=$1
    shift
    COMP_WORDS=(lrc2txt "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _lrc2txt lrc2txt "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
    if [ "$got" != "$expected" ]; then
        echo "FAIL: lrc2txt $* -> '$got', expected '$expected'"
        failures=$((failures + 1))
    else
        echo "ok: lrc2txt $* -> '$got'"
        passes=$((passes + 1))
    fi
}

offers '--apply-offset --audio --check --chinese= --drop-credits --encoding= --extract-lrc --fix --format= --help --input-encoding= --list-rules --lyrics-language= --max-size= --shift= --stdout --strip-word-times --to= --translation-file= --translation= --version' --
offers '--encoding=' --enc
offers '--apply-offset --audio --check --chinese= --drop-credits --encoding= --extract-lrc --fix --format= --help --input-encoding= --list-rules --lyrics-language= --max-size= --shift= --stdout --strip-word-times --to= --translation-file= --translation= --version -c -e -h -j -o -q -r -v' -r -
offers '--lyrics-language=' --lyr
offers 'chi' --lyrics-language c
offers 'en eng' --lyrics-language=e
offers 's2t s2tw s2twp' --chinese s2t
offers 'hk2s' --chinese=h
offers 'Big5 Big5-HKSCS' -e B
offers 'Shift_JIS' --input-encoding S
offers 'json text' --format ''
offers 'json lrc srt txt vtt' --to ''
offers 'vtt' --to=v
offers '' --max-size ''
offers '' --shift ''
offers 'gb18030 utf-8' --encoding ''
offers 'both keep original translation' --translation ''
offers 'translation' --translation=t
offers '歌词/LOUD.LRC 歌词/子目录 歌词/晴天.lrc' --translation-file 歌词/
offers 'utf-8' --encoding u
offers 'gb18030' --encoding=g
offers 'text 歌词' -o ''
offers '歌词/LOUD.LRC 歌词/子目录 歌词/晴天.lrc' 歌词/
offers 'text 晴天.lrc 歌词' -r ''
offers '歌词/子目录/LOUD.FLAC 歌词/子目录/晴天.mp3' 歌词/子目录/
offers '' --translation-file 歌词/子目录/

echo "completion: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
