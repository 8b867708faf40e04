#!/usr/bin/env bash
# Extracts the PDF corpus (public test PDFs of other open-source projects,
# listed in files.txt as "mirror path") from the bare mirrors that the fetch
# tool made under /work/.mirror into a folder outside the repo.
#
#   bash tests/corpus/pdf/fetch.sh [OUT_DIR]     (default /work/corpus/pdf/src)
#
# Mirrors needed: qpdf/qpdf, mozilla/pdf.js, pdfminer/pdfminer.six,
# py-pdf/pypdf, py-pdf/sample-files.
# files.txt: their .pdf files below 3 MB; of pdf.js and qpdf's tests every
# fifth by path, plus those whose names speak of encryption, forms, outlines,
# labels, linearization, xref damage, rotation, inheritance or object streams.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-/work/corpus/pdf/src}
mirrors=${MIRRORS:-/work/.mirror}
mkdir -p "$out"
while read -r repo path; do
    [ -n "$repo" ] || continue
    name="${repo%%+*}__$(printf '%s' "$path" | tr '/' '_')"
    git --git-dir="$mirrors/$repo/repo" show "HEAD:$path" > "$out/$name" || { rm -f "$out/$name"; echo "missing $repo $path" >&2; }
done < "$here/files.txt"
ls "$out" | wc -l
