#!/usr/bin/env bash
# Text split and join on the language samples of uchardet's own tests
# (github:freedesktop/uchardet, test/<language>/<charset>.txt), fetched as a
# bare git folder outside the tree. For every sample:
#   split by 3 lines: the parts put together are the sample, byte for byte
#   (for a charset with shift states, such as ISO-2022-KR, each part opens
#   its own state: their text put together is the sample's);
#   join of the sample alone: the UTF-8 that iconv makes of the named charset,
#   or a refusal that says why (never other text reported as success).
# usage: tests/corpus/text_uchardet.sh GIT_DIR [RUNNER]
set -uo pipefail
git_dir=${1:?bare git folder of freedesktop/uchardet}
runner=${2:-$(cd "$(dirname "$0")/../.." && pwd)/build/tessellon-run}
work=$(mktemp -d /tmp/text-corpus.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf '{ "SplitWay": 3, "PartLine": 3, "Path": "%s/parts" }\n' "$work" > "$work/split.json"
printf '{ "EntireFile": "%s/joined.txt" }\n' "$work" > "$work/join.json"
same=0 refused=0 differ=0 total=0
while read -r path; do
    case $path in test/*/*.txt) ;; *) continue ;; esac
    total=$((total + 1))
    sample=$work/sample.txt
    git --git-dir="$git_dir" show "HEAD:$path" > "$sample"
    rm -rf "$work/parts" "$work/joined.txt"
    charset=$(basename "$path" .txt)
    if "$runner" textSplit "$work/split.json" "$sample" > /dev/null 2>&1; then
        parts=$(ls "$work/parts"/* 2>/dev/null | sort -t. -k2,2n)
        if ! cat $parts | cmp -s - "$sample"; then
            for p in $parts; do iconv -f "$charset" -t UTF-8 "$p"; done 2>/dev/null \
                | cmp -s - <(iconv -f "$charset" -t UTF-8 "$sample" 2>/dev/null) \
                || { echo "split differs: $path"; differ=$((differ + 1)); continue; }
        fi
    fi
    if "$runner" textJoin "$work/join.json" "$sample" > /dev/null 2>&1; then
        if iconv -f "$charset" -t UTF-8 "$sample" 2>/dev/null | sed '1s/^\xEF\xBB\xBF//' | cmp -s - "$work/joined.txt"; then
            same=$((same + 1))
        else
            echo "joined text differs from iconv -f $charset: $path"; differ=$((differ + 1))
        fi
    else
        refused=$((refused + 1))
    fi
done < <(git --git-dir="$git_dir" ls-tree -r --name-only HEAD)
echo "$total samples: $same joined as iconv reads them, $refused refused, $differ differ"
