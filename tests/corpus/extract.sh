#!/usr/bin/env bash
# Copies the files a corpus list names ("mirror path" per line) out of the
# bare mirrors that the fetch tool made, into a folder outside the repo, each
# named "owner__path_with_underscores".
#
#   bash tests/corpus/extract.sh FILES_TXT OUT_DIR     (mirrors: $MIRRORS, default /work/.mirror)
set -euo pipefail
list=$1
out=$2
mirrors=${MIRRORS:-/work/.mirror}
mkdir -p "$out"
while read -r repo path; do
    [ -n "$repo" ] || continue
    name="${repo%%+*}__$(printf '%s' "$path" | tr '/' '_')"
    git --git-dir="$mirrors/$repo/repo" show "HEAD:$path" > "$out/$name" || { rm -f "$out/$name"; echo "missing $repo $path" >&2; }
done < "$list"
ls "$out" | wc -l
