#!/usr/bin/env bash
# Runs the Excel split (groups of two sheets and runs of LINES rows) and the
# join (downwards and by sheets, each source on its own) through
# tessellon-run over every workbook of the corpus, then compares every
# output with its source cell by cell as the cells show (dates included).
# Prints one line per output and the figure: outputs that keep every value.
#
#   bash bench/excel/corpus/run-excel-corpus.sh BUILD_DIR [CORPUS_DIR] [WORK_DIR] [LINES]
set -euo pipefail
build=$(cd "$1" && pwd)
corpus=${2:-/work/corpus/excel}
work=${3:-$(mktemp -d /tmp/excel-corpus.XXXXXX)}
lines=${4:-7}
runner=$build/tessellon-run
check=$build/tess-excel-corpuscheck
for tool in "$runner" "$check"; do
    [ -x "$tool" ] || { echo "not built: $tool" >&2; exit 1; }
done
mkdir -p "$work"
results=$work/results.txt
: > "$results"
for src in "$corpus"/*.xls "$corpus"/*.xlsx "$corpus"/*.xlsm; do
    [ -f "$src" ] || continue
    name=$(basename "$src")
    ext=${name##*.}
    out=$work/${name//./_}
    rm -rf "$out"
    mkdir -p "$out/split" "$out/join"
    printf '{"Path":"%s","SplitBySheet":true,"SheetNum":2,"SplitByLine":true,"LineNum":%d}' "$out/split" "$lines" > "$out/split.json"
    printf '{"EntireFile":"%s","JoinWay":2}' "$out/join/down.$ext" > "$out/down.json"
    printf '{"EntireFile":"%s","JoinWay":1}' "$out/join/sheets.$ext" > "$out/sheets.json"
    timeout 600 "$runner" excelSplit "$out/split.json" "$src" > "$out/split.log" 2>&1 || true
    timeout 600 "$runner" excelJoin "$out/down.json" "$src" > "$out/down.log" 2>&1 || true
    timeout 600 "$runner" excelJoin "$out/sheets.json" "$src" > "$out/sheets.log" 2>&1 || true
    { timeout 900 "$check" "$src" "$out/split" "$out/join" "$lines" 2> "$out/check.log" || true; } | sed "s|^|$name |" | tee -a "$results"
    # No office temporary file may be left beside the outputs.
    find "$out" -name 'lu*.tmp' -printf "$name leftover %f\n" | tee -a "$results"
done
total=$(awk '$2 == "kept" || $2 == "differs" || $2 == "missing"' "$results" | wc -l)
kept=$(awk '$2 == "kept"' "$results" | wc -l)
differs=$(awk '$2 == "differs"' "$results" | wc -l)
missing=$(awk '$2 == "missing"' "$results" | wc -l)
echo "outputs expected: $total; keep every value: $kept; differ: $differs; failed visibly: $missing"
echo "details: $results"
