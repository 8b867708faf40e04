#!/usr/bin/env bash
# Extracts the Word corpus (public test documents of other open-source
# projects, listed in files.txt as "mirror path") from the bare mirrors that
# the fetch tool made under /work/.mirror into a folder outside the repo.
#
#   bash tests/corpus/word/fetch.sh [OUT_DIR]     (default /work/corpus/word/src)
#
# Mirrors needed: python-openxml/python-docx, jgm/pandoc, apache/poi.
# files.txt holds the documents of at least two pages (as the office's PDF
# export lays them out) among their .doc/.docx files above 15 kB.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/../extract.sh" "$here/files.txt" "${1:-/work/corpus/word/src}"
