#!/usr/bin/env bash
# Copies the workbooks of files.txt out of the fetched mirrors (fetched with
# the session's fetch tool into /work/.mirror/<owner>+<name>/repo) into the
# corpus folder, named <owner>-<name>-<file name>. Never into the repository.
#
#   bash bench/excel/corpus/fetch-corpus.sh [CORPUS_DIR] [MIRROR_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
corpus=${1:-/work/corpus/excel}
mirrors=${2:-/work/.mirror}
mkdir -p "$corpus"
n=0
while read -r repo file; do
    case $repo in ''|'#'*) continue ;; esac
    git_dir=$mirrors/${repo/\//+}/repo
    [ -d "$git_dir" ] || { echo "missing mirror of $repo: fetch github:$repo first" >&2; exit 1; }
    out=$corpus/${repo/\//-}-$(basename "$file")
    git --git-dir="$git_dir" show "HEAD:$file" > "$out"
    n=$((n + 1))
done < "$here/files.txt"
echo "$n workbooks in $corpus"
