#!/usr/bin/env bash
# Runs the Excel split (groups of two sheets and runs of LINES rows) and the
# join (downwards and by sheets, each source on its own) through
# tessellon-run over every workbook of the corpus, then compares every
# output with its source cell by cell as the cells show (dates included)
# and sheet by sheet as they show (visible, hidden, very hidden), counting
# the source's formulas that stay formulas. Prints one line per output, one
# line per job that replaced formulas by their results ("values") with the
# count its row reported, and the figures: outputs that keep every value,
# formulas kept. Each formula replaced, with why, is in formulas.txt.
# A workbook whose longest sheet would give more than PARTS parts of LINES
# rows is split in longer runs, so that it gives about PARTS parts a sheet.
# JOBS workbooks are worked on at once.
#
#   bash bench/excel/corpus/run-excel-corpus.sh BUILD_DIR [CORPUS_DIR] [WORK_DIR] [LINES] [PARTS] [JOBS]
set -euo pipefail
build=$(cd "$1" && pwd)
corpus=${2:-/work/corpus/excel}
work=${3:-$(mktemp -d /tmp/excel-corpus.XXXXXX)}
lines=${4:-7}
parts=${5:-60}
jobs=${6:-1}
runner=$build/tessellon-run
check=$build/tess-excel-corpuscheck
for tool in "$runner" "$check"; do
    [ -x "$tool" ] || { echo "not built: $tool" >&2; exit 1; }
done
mkdir -p "$work"
results=$work/results.txt

one() {
    local src=$1 name ext out n
    name=$(basename "$src")
    ext=${name##*.}
    out=$work/${name//./_}
    rm -rf "$out"
    mkdir -p "$out/split" "$out/join"
    n=$(timeout 300 "$check" --lines "$src" "$lines" "$parts" 2> "$out/lines.log" | tail -n 1)
    [[ $n =~ ^[0-9]+$ ]] || n=$lines
    printf '{"Path":"%s","SplitBySheet":true,"SheetNum":2,"SplitByLine":true,"LineNum":%d}' "$out/split" "$n" > "$out/split.json"
    printf '{"EntireFile":"%s","JoinWay":2}' "$out/join/down.$ext" > "$out/down.json"
    printf '{"EntireFile":"%s","JoinWay":1}' "$out/join/sheets.$ext" > "$out/sheets.json"
    local start=$SECONDS
    timeout 1800 "$runner" excelSplit "$out/split.json" "$src" > "$out/split.log" 2>&1 || echo "$name split exit $?" >> "$out/result.txt"
    timeout 900 "$runner" excelJoin "$out/down.json" "$src" > "$out/down.log" 2>&1 || echo "$name down exit $?" >> "$out/result.txt"
    timeout 900 "$runner" excelJoin "$out/sheets.json" "$src" > "$out/sheets.log" 2>&1 || echo "$name sheets exit $?" >> "$out/result.txt"
    echo "$name jobs $((SECONDS - start)) s, runs of $n rows" >> "$out/result.txt"
    local job count
    for job in split down sheets; do
        count=$(sed -n 's/^10012\t0\t[^（]*（\([0-9]*\)个公式改为数值）.*/\1/p' "$out/$job.log")
        [ -n "$count" ] && echo "$name values $job $count" >> "$out/result.txt"
        grep -h '公式改为数值：' "$out/$job.log" | sed "s|^|$name $job |" >> "$out/formulas.txt" || true
    done
    { timeout 1800 "$check" "$src" "$out/split" "$out/join" "$n" 2> "$out/check.log" || true; } | sed "s|^|$name |" >> "$out/result.txt"
    # No office temporary file may be left beside the outputs.
    find "$out" -name 'lu*.tmp' -printf "$name leftover %f\n" >> "$out/result.txt"
    cat "$out/result.txt"
}
export -f one
export work lines parts runner check

for src in "$corpus"/*.xls "$corpus"/*.xlsx "$corpus"/*.xlsm "$corpus"/*.ods; do
    [ -f "$src" ] && printf '%s\0' "$src"
done | xargs -0 -n 1 -P "$jobs" bash -c 'one "$1"' _ | tee "$results"
total=$(awk '$2 == "kept" || $2 == "differs" || $2 == "missing"' "$results" | wc -l)
kept=$(awk '$2 == "kept"' "$results" | wc -l)
differs=$(awk '$2 == "differs"' "$results" | wc -l)
missing=$(awk '$2 == "missing"' "$results" | wc -l)
cat "$work"/*/formulas.txt > "$work/formulas.txt" 2>/dev/null || true
echo "outputs expected: $total; keep every value: $kept; differ: $differs; failed visibly: $missing"
awk 'match($0, / formulas [0-9]+\/[0-9]+/) { split(substr($0, RSTART + 10, RLENGTH - 10), f, "/"); kept += f[1]; held += f[2] }
     $2 == "values" { values += $4 }
     END { printf "source formulas in the outputs: %d; still formulas: %d; replaced by their results (as the rows report): %d\n", held, kept, values }' "$results"
echo "details: $results; formulas replaced, with why: $work/formulas.txt"
