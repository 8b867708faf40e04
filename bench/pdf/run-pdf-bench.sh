#!/usr/bin/env bash
# PDF split and join beside the command-line tools a user would otherwise use,
# on the same generated input in the same run:
#   - a 3000-page document split into single pages (into empty folders and
#     into folders already holding the pages) and into runs of 100
#     (tessellon-run pdfSplit against qpdf --split-pages),
#   - the 3000 single pages joined back (tessellon-run pdfJoin against
#     qpdf --empty --pages ... --),
#   - a 50-page document cut 2 x 2 (tessellon-run pdfSplit against mutool poster).
# Prints wall time, peak memory and output size of each, and our ratio.
#
#   bash bench/pdf/run-pdf-bench.sh BUILD_DIR [WORK_DIR]
#
# BUILD_DIR is a built tree (Release or RelWithDebInfo for meaningful times)
# holding tessellon-run and tess-pdf-benchgen.
set -euo pipefail

build=$(cd "${1:?usage: run-pdf-bench.sh BUILD_DIR [WORK_DIR]}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
runner=$build/tessellon-run
gen=$build/tess-pdf-benchgen
for tool in "$runner" "$gen"; do
    [ -x "$tool" ] || { echo "missing $tool: build the tree first" >&2; exit 2; }
done
command -v qpdf >/dev/null || { echo "qpdf is not installed" >&2; exit 2; }
timer=/usr/bin/time
[ -x "$timer" ] || { echo "/usr/bin/time is not installed" >&2; exit 2; }

big=$work/doc3000.pdf
small=$work/doc50.pdf
"$gen" "$big" 3000
"$gen" "$small" 50

repeat=${REPEAT:-3}

# measure NAME OUTPUT_PATH... -- COMMAND...: runs the command REPEAT times
# (default 3) into empty output folders and keeps the fastest run's time and
# peak memory, and the size of what it wrote. With over=1 the folders keep
# what a first, untimed run wrote, so every timed run replaces its outputs.
declare -A secs mem size
measure() {
    local name=$1; shift
    local outputs=()
    while [ "$1" != "--" ]; do outputs+=("$1"); shift; done
    shift
    local stats=$work/$name.time t m
    secs[$name]=
    if [ "${over:-0}" = 1 ]; then
        rm -rf "${outputs[@]}"
        mkdir -p "${outputs[@]}"
        "$@" >/dev/null 2>&1
    fi
    for ((i = 0; i < repeat; ++i)); do
        if [ "${over:-0}" != 1 ]; then
            rm -rf "${outputs[@]}"
            mkdir -p "${outputs[@]}"
        fi
        "$timer" -f "%e %M" -o "$stats" "$@" >/dev/null 2>"$work/$name.err" || {
            echo "$name failed:" >&2; tail -5 "$work/$name.err" >&2; exit 1; }
        read -r t m < "$stats"
        if [ -z "${secs[$name]}" ] || awk -v a="$t" -v b="${secs[$name]}" 'BEGIN { exit !(a < b) }'; then
            secs[$name]=$t
            mem[$name]=$m
        fi
    done
    size[$name]=$(find "${outputs[@]}" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')
}

json() { printf '%s' "$2" > "$work/$1.json"; echo "$work/$1.json"; }

# Single pages.
measure ours_single "$work/ours_single" -- \
    "$runner" pdfSplit "$(json single "{\"SavePath\":\"$work/ours_single\",\"WholePage\":true,\"EachPage\":true,\"EachCount\":1}")" "$big"
measure qpdf_single "$work/qpdf_single" -- qpdf --split-pages "$big" "$work/qpdf_single/doc-%d.pdf"
# The same into folders that already hold those pages.
over=1 measure ours_over "$work/ours_over" -- \
    "$runner" pdfSplit "$(json over "{\"SavePath\":\"$work/ours_over\",\"WholePage\":true,\"EachPage\":true,\"EachCount\":1}")" "$big"
over=1 measure qpdf_over "$work/qpdf_over" -- qpdf --split-pages "$big" "$work/qpdf_over/doc-%d.pdf"

# Runs of 100.
measure ours_runs "$work/ours_runs" -- \
    "$runner" pdfSplit "$(json runs "{\"SavePath\":\"$work/ours_runs\",\"WholePage\":true,\"EachPage\":true,\"EachCount\":100}")" "$big"
measure qpdf_runs "$work/qpdf_runs" -- qpdf --split-pages=100 "$big" "$work/qpdf_runs/doc-%d.pdf"

# The single pages joined back, the same 3000 files for both, in page order.
mapfile -t singles < <(ls "$work/ours_single" | sort -t. -k2,2n | sed "s|^|$work/ours_single/|")
measure ours_join "$work/ours_join" -- \
    "$runner" pdfJoin "$(json join "{\"SaveFilePath\":\"$work/ours_join/joined.pdf\",\"WholePage\":true}")" "${singles[@]}"
measure qpdf_join "$work/qpdf_join" -- qpdf --empty --pages "${singles[@]}" -- "$work/qpdf_join/joined.pdf"

# 50 pages cut 2 x 2.
measure ours_cut "$work/ours_cut" -- \
    "$runner" pdfSplit "$(json cut "{\"SavePath\":\"$work/ours_cut\",\"WholePage\":false,\"InPage\":true,\"VerticalSplit\":true,\"VerticalCount\":2,\"HorizontalSplit\":true,\"HorizontalCount\":2}")" "$small"
have_mutool=0
if command -v mutool >/dev/null; then
    have_mutool=1
    measure mutool_cut "$work/mutool_cut" -- mutool poster -x 2 -y 2 "$small" "$work/mutool_cut/doc-poster.pdf"
fi

# The runner's own start and end (Qt, no document), part of every tessellon time.
measure startup "$work/startup" -- "$runner" pdfSplit "$(json startup "{\"SavePath\":\"$work/startup\"}")"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

printf '\ninput: %s (%s bytes), %s (%s bytes)\n\n' "$(basename "$big")" "$(stat -c %s "$big")" \
    "$(basename "$small")" "$(stat -c %s "$small")"
printf '%-26s %9s %9s %12s   %s\n' "case" "time s" "peak MB" "output B" "ours / theirs (time, memory, size)"
row() {
    local ours=$1 theirs=$2 label=$3
    printf '%-26s %9s %9d %12d\n' "$label: tessellon" "${secs[$ours]}" $(( ${mem[$ours]} / 1024 )) "${size[$ours]}"
    printf '%-26s %9s %9d %12d   %s, %s, %s\n' "$label: $4" "${secs[$theirs]}" $(( ${mem[$theirs]} / 1024 )) \
        "${size[$theirs]}" "$(ratio "${secs[$ours]}" "${secs[$theirs]}")" \
        "$(ratio "${mem[$ours]}" "${mem[$theirs]}")" "$(ratio "${size[$ours]}" "${size[$theirs]}")"
}
row ours_single qpdf_single "3000 single pages" "qpdf"
row ours_over qpdf_over "3000 pages, replaced" "qpdf"
row ours_runs qpdf_runs "runs of 100" "qpdf"
row ours_join qpdf_join "3000 files joined" "qpdf"
if [ "$have_mutool" = 1 ]; then
    row ours_cut mutool_cut "50 pages cut 2x2" "mutool"
else
    printf '%-26s %9s %9d %12d   (mutool not installed)\n' "50 pages cut 2x2: tessellon" "${secs[ours_cut]}" \
        $(( ${mem[ours_cut]} / 1024 )) "${size[ours_cut]}"
fi
printf '\ntessellon-run start-up alone: %s s, %d MB (included above)\n' "${secs[startup]}" $(( ${mem[startup]} / 1024 ))
printf 'fastest of %d runs each; work folder: %s\n' "$repeat" "$work"
