#!/usr/bin/env bash
# Word split and join through tessellon-run, beside the office converting the
# same documents on its own (one headless soffice loading and saving each
# input: the least any office-driven tool pays to read and write them):
#   - a 120-page document split into runs of 50 pages (3 parts),
#   - the same document split by the page list "1-10,30-40,100-120" (1 part),
#   - 10 documents of 12 pages joined into one;
# and the office converting one 50-page part alone, which a part may cost.
# Prints the time per part written and per document joined, the instances
# the job started and the share of its time spent starting (and, for the
# split, ending) them, and our ratio to the conversions.
#
#   bash bench/word/run-word-bench.sh BUILD_DIR [WORK_DIR]
#
# BUILD_DIR is a built tree (Release or RelWithDebInfo for meaningful times)
# holding tessellon-run and tess-word-benchgen.
set -euo pipefail

. "$(dirname "$0")/../office/officebench.sh" run-word-bench.sh tess-word-benchgen docx "$@"
report=$work/in/report.docx
inputs=("$work"/in/join*.docx)

# The job's own log, with times since the runner started. An instance start
# runs from the line before "启动word进程。" (entering the apartment, or the
# end of the instance before, then the part's copy) to that line; an end
# from the page count or the save to "停止word进程。". The join saves inside
# its instance end, so only its start is counted.
instance_share() {
    awk '
        { t = $1; sub(/^ *[0-9.]+ /, "") }
        /^com init ok/ { begin = t }
        /^启动word进程/ { starts++; start += t - last }
        /^停止word进程/ && (prev ~ /^保存文件/ || prev ~ /^获取页数/) { stop += t - last }
        /^com fini ok/ { total = t - begin }
        { last = t; prev = $0 }
        END { printf "%d %.3f %.3f %.3f", starts, start, stop, total }' "$1"
}

# The office's first start in a new profile sets the profile up; not timed.
warm_up "${inputs[0]}"

best ours_runs "$work/runs" -- \
    "$runner" wordSplit "$(json runs "{\"SavePath\":\"$work/runs\",\"WholePage\":true,\"EachPage\":true,\"EachCount\":50}")" "$report"
best ours_list "$work/list" -- \
    "$runner" wordSplit "$(json list "{\"SavePath\":\"$work/list\",\"WholePage\":true,\"EachPage\":false,\"SpecialPage\":true,\"SpecialStr\":\"1-10,30-40,100-120\"}")" "$report"
best soffice_report "$work/converted-report" -- convert "$work/converted-report" "$report"
# A part's own cost beside the office converting that part alone.
best soffice_part "$work/converted-part" -- convert "$work/converted-part" "$work/runs/report.001-001-050.docx"

best ours_join "$work/joined" -- \
    "$runner" wordJoin "$(json join "{\"SaveFilePath\":\"$work/joined/joined.docx\",\"WholePage\":true}")" "${inputs[@]}"
best soffice_join "$work/converted" -- convert "$work/converted" "${inputs[@]}"
best soffice_start "$work/none" -- "$soffice" --headless --norestore "-env:UserInstallation=$profile" --terminate_after_init

check() { [ -s "$1" ] || { echo "missing output $1" >&2; exit 1; }; }
for part in report.001-001-050.docx report.002-051-100.docx report.003-101-120.docx; do check "$work/runs/$part"; done
check "$work/list/report.001-001-120.docx"
check "$work/joined/joined.docx"

share() {
    read -r starts start stop total < <(instance_share "$work/$1.log")
    if [ "$2" = split ]; then
        printf '%d instance starts %.2f s + ends %.2f s = %s%% of the job (%.2f s)' "$starts" "$start" "$stop" \
            "$(awk -v a="$start" -v b="$stop" -v t="$total" 'BEGIN { printf "%.0f", 100 * (a + b) / t }')" "$total"
    else
        printf '%d instance start %.2f s = %s%% of the job (%.2f s)' "$starts" "$start" \
            "$(awk -v a="$start" -v t="$total" 'BEGIN { printf "%.0f", 100 * a / t }')" "$total"
    fi
}

printf '\n%-40s %8s %12s   %s\n' "case" "time s" "per item s" "ours / soffice"
printf '%-40s %8s %12s   %s\n' "split 120 pages by 50 (3 parts): ours" "${secs[ours_runs]}" \
    "$(per "${secs[ours_runs]}" 3)" "$(ratio "$(per "${secs[ours_runs]}" 3)" "${secs[soffice_report]}") per part"
printf '%-40s %8s %12s   %s\n' "split by a page list (1 part): ours" "${secs[ours_list]}" \
    "$(per "${secs[ours_list]}" 1)" "$(ratio "${secs[ours_list]}" "${secs[soffice_report]}")"
printf '%-40s %8s %12s\n' "convert the 120 pages once: soffice" "${secs[soffice_report]}" "-"
printf '%-40s %8s %12s   %s\n' "convert one 50-page part: soffice" "${secs[soffice_part]}" "-" \
    "ours per part / this: $(ratio "$(per "${secs[ours_runs]}" 3)" "${secs[soffice_part]}")"
printf '%-40s %8s %12s   %s\n' "join 10 x 12 pages: ours" "${secs[ours_join]}" "$(per "${secs[ours_join]}" 10)" \
    "$(ratio "${secs[ours_join]}" "${secs[soffice_join]}")"
printf '%-40s %8s %12s\n' "convert the 10 inputs: soffice" "${secs[soffice_join]}" "$(per "${secs[soffice_join]}" 10)"
printf '%-40s %8s   (in every soffice time above)\n' "soffice start and end alone" "${secs[soffice_start]}"
printf '\nsplit by 50:   %s\n' "$(share ours_runs split)"
printf 'split by list: %s\n' "$(share ours_list split)"
printf 'join:          %s\n' "$(share ours_join join)"
printf 'per item: whole run over parts written / documents joined; fastest of %d runs; work folder: %s\n' \
    "$repeat" "$work"
