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
exec bash "$here/../extract.sh" "$here/files.txt" "${1:-/work/corpus/pdf/src}"
