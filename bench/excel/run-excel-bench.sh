#!/usr/bin/env bash
# Excel join and split through tessellon-run, beside the office converting
# the same workbooks on its own (one headless soffice loading and saving each
# input: the least any office-driven tool pays to read and write them):
#   - 20 generated workbooks of 1,000 rows x 10 columns joined downwards,
#   - a sheet of 20,000 rows x 10 columns split by 1,000 rows.
# Prints the time per workbook joined and per part written, the share of the
# job spent starting and ending its office instance, and our ratio. A
# conversion by soffice carries a fixed cost of its own well beyond its bare
# start and end; converting one input beside all twenty shows what each
# further workbook costs it.
#
#   bash bench/excel/run-excel-bench.sh BUILD_DIR [WORK_DIR]
#
# BUILD_DIR is a built tree (Release or RelWithDebInfo for meaningful times)
# holding tessellon-run and tess-excel-benchgen.
set -euo pipefail

build=$(cd "${1:?usage: run-excel-bench.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
runner=$build/tessellon-run
gen=$build/tess-excel-benchgen
for tool in "$runner" "$gen"; do
    [ -x "$tool" ] || { echo "missing $tool: build the tree first" >&2; exit 2; }
done
soffice=/usr/lib/libreoffice/program/soffice
[ -x "$soffice" ] || { echo "LibreOffice is not installed" >&2; exit 2; }

"$gen" "$work/in" 2>/dev/null
inputs=("$work"/in/join*.xlsx)
big=$work/in/big.xlsx
repeat=${REPEAT:-3}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# The job's own log, with times since the runner started: the instance start
# runs from entering the apartment to "启动excel进程。", its end from the
# line before "停止excel进程。" to that line.
instance_share() {
    awk '
        { t = $1; sub(/^ *[0-9.]+ /, "") }
        /^com init ok/ { begin = t }
        /^启动excel进程/ { start += t - begin }
        /^停止excel进程/ { stop += t - last }
        /^com fini ok/ { total = t - begin }
        { last = t }
        END { printf "%.3f %.3f %.3f", start, stop, total }' "$1"
}

# best NAME OUTPUT_DIR -- COMMAND...: fastest of REPEAT runs into an empty
# folder; the log of that run is kept as NAME.log.
declare -A secs
best() {
    local name=$1 out=$2; shift 3
    secs[$name]=
    for ((i = 0; i < repeat; ++i)); do
        rm -rf "$out"; mkdir -p "$out"
        local t0 t1 t
        t0=$(now)
        QT_MESSAGE_PATTERN="%{time process} %{message}" "$@" >"$work/$name.out" 2>"$work/$name.try" || {
            echo "$name failed:" >&2; tail -5 "$work/$name.try" "$work/$name.out" >&2; exit 1; }
        t1=$(now)
        t=$(elapsed "$t0" "$t1")
        if [ -z "${secs[$name]}" ] || less "$t" "${secs[$name]}"; then
            secs[$name]=$t
            mv "$work/$name.try" "$work/$name.log"
        fi
    done
}

json() { printf '%s' "$2" > "$work/$1.json"; echo "$work/$1.json"; }

profile="file://$work/soffice-profile"
convert() { "$soffice" --headless --norestore "-env:UserInstallation=$profile" --convert-to xlsx --outdir "$@"; }
# The office's first start in a new profile sets the profile up; not timed.
convert "$work/warm" "${inputs[0]}" >/dev/null 2>&1 || true

best ours_join "$work/joined" -- \
    "$runner" excelJoin "$(json join "{\"EntireFile\":\"$work/joined/joined.xlsx\",\"JoinWay\":2}")" "${inputs[@]}"
best soffice_join "$work/converted" -- convert "$work/converted" "${inputs[@]}"

best soffice_one "$work/converted-one" -- convert "$work/converted-one" "${inputs[0]}"
best soffice_start "$work/none" -- "$soffice" --headless --norestore "-env:UserInstallation=$profile" --terminate_after_init

best ours_split "$work/parts" -- \
    "$runner" excelSplit "$(json split "{\"Path\":\"$work/parts\",\"SplitByLine\":true,\"LineNum\":1000}")" "$big"
best soffice_split "$work/converted-big" -- convert "$work/converted-big" "$big"

parts=$(find "$work/parts" -name '*.xlsx' | wc -l)
[ "$parts" -eq 20 ] || { echo "expected 20 parts, found $parts" >&2; exit 1; }
[ -s "$work/joined/joined.xlsx" ] || { echo "no joined workbook" >&2; exit 1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
per() { awk -v a="$1" -v n="$2" 'BEGIN { printf "%.3f", a / n }'; }
share() {
    read -r start stop total < <(instance_share "$work/$1.log")
    printf 'instance start %.2f s + end %.2f s = %s%% of the job (%.2f s)' "$start" "$stop" \
        "$(awk -v a="$start" -v b="$stop" -v t="$total" 'BEGIN { printf "%.0f", 100 * (a + b) / t }')" "$total"
}

printf '\n%-38s %8s %12s   %s\n' "case" "time s" "per item s" "ours / soffice"
printf '%-38s %8s %12s\n' "join 20 x 1,000 rows: tessellon" "${secs[ours_join]}" "$(per "${secs[ours_join]}" 20)"
printf '%-38s %8s %12s   %s\n' "convert the 20 inputs: soffice" "${secs[soffice_join]}" \
    "$(per "${secs[soffice_join]}" 20)" "$(ratio "${secs[ours_join]}" "${secs[soffice_join]}")"
printf '%-38s %8s %12s\n' "split 20,000 rows by 1,000: tessellon" "${secs[ours_split]}" "$(per "${secs[ours_split]}" 20)"
printf '%-38s %8s %12s   %s\n' "convert the source once: soffice" "${secs[soffice_split]}" "-" \
    "$(ratio "${secs[ours_split]}" "${secs[soffice_split]}")"
printf '%-38s %8s   (in both soffice times above)\n' "soffice start and end alone" "${secs[soffice_start]}"
printf '%-38s %8s   %s s per further workbook\n' "convert one input: soffice" "${secs[soffice_one]}" \
    "$(awk -v a="${secs[soffice_join]}" -v b="${secs[soffice_one]}" 'BEGIN { printf "%.3f", (a - b) / 19 }')"
printf '\njoin:  %s\n' "$(share ours_join)"
printf 'split: %s\n' "$(share ours_split)"
printf 'per item: whole run over workbooks joined / parts written; fastest of %d runs; work folder: %s\n' \
    "$repeat" "$work"
