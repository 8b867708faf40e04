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

. "$(dirname "$0")/../office/officebench.sh" run-excel-bench.sh tess-excel-benchgen xlsx "$@"
inputs=("$work"/in/join*.xlsx)
big=$work/in/big.xlsx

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

# The office's first start in a new profile sets the profile up; not timed.
warm_up "${inputs[0]}"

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
