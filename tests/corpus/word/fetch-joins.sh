#!/usr/bin/env bash
# Extracts the join corpus (the public test documents that joins.txt joins,
# listed in join-files.txt as "mirror path") from the bare mirrors that the
# fetch tool made under /work/.mirror into a folder outside the repo.
#
#   bash tests/corpus/word/fetch-joins.sh [OUT_DIR]     (default /work/corpus/word/join)
#
# Mirrors needed: apache/poi, apache/tika, jgm/pandoc, python-openxml/python-docx.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/../extract.sh" "$here/join-files.txt" "${1:-/work/corpus/word/join}"
