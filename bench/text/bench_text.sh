#!/usr/bin/env bash
# Text split and join against coreutils on one generated UTF-8 text whose
# lines mix Chinese and ASCII, with a chapter heading every so many lines:
#   tessellon-run textSplit by lines (PartLine)        beside  split -l
#   tessellon-run textSplit by regular expression      beside  csplit at the headings
#   tessellon-run textJoin of 100 files                beside  cat > whole
# Every output is checked against the source, byte for byte. Prints the
# median wall time of each, the ratio (ours / coreutils; the target is at
# most 1.5) and the peak resident memory of every command, and the runner's
# own start with no file, which every one of our times holds.
#
# usage: bench/text/bench_text.sh [FOLDER]
#   FOLDER          where to work (default: a new folder under /tmp); it
#                   needs about four times the text's size free
#   TESSELLON_RUN   the runner (default: build/tessellon-run next to the source)
#   BENCH_SIZE_MB   size of the generated text in MiB (default 200)
#   BENCH_ROUNDS    runs of each command, the median is shown (default 3)
set -euo pipefail

size_mb=${BENCH_SIZE_MB:-200}
lines_per_part=100000
lines_per_chapter=20000
. "$(dirname "$0")/../coreutilsbench.sh" bench-text $(( size_mb * 1024 * 4 + 256 * 1024 )) "$@"

src=$work/book.txt
echo "generating $size_mb MiB of text in $work ..."
LC_ALL=C awk -v bytes=$(( size_mb * 1048576 )) -v chapter=$lines_per_chapter '
BEGIN {
    zh[0] = "春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。"
    zh[1] = "床前明月光，疑是地上霜。举头望明月，低头思故乡。"
    zh[2] = "白日依山尽，黄河入海流。欲穷千里目，更上一层楼。"
    en[0] = "It was the best of times, it was the worst of times, it was the age of wisdom."
    en[1] = "The quick brown fox jumps over the lazy dog while the sun sets behind the hills."
    n = 0; total = 0
    while (total < bytes) {
        if (n % chapter == 0)
            line = "第" (n / chapter + 1) "章 行" n
        else if (n % 3 == 0)
            line = en[n % 2] " " n
        else
            line = zh[n % 3] " " n
        print line
        total += length(line) + 1
        n++
    }
}' > "$src"
src_bytes=$(stat -c %s "$src")
echo "source: $src_bytes bytes, $(wc -l < "$src") lines"

cat > "$work/lines.json" <<JSON
{ "SplitWay": 3, "PartLine": $lines_per_part, "IgnoreEmptyLine": false, "Path": "$work/ours" }
JSON
cat > "$work/regex.json" <<JSON
{ "SplitWay": 5, "SeparateRegex": "\\\\n(?=第[0-9]+章)", "SeparateStringPlace": 0, "Path": "$work/ours" }
JSON
cat > "$work/join.json" <<JSON
{ "EntireFile": "$work/joined/book.txt" }
JSON

# The parts of a folder in part order, put together, must give the source back.
same_as_source() {
    local folder=$1
    # Our parts are book.01.txt ... book.100.txt: order them by their number.
    (cd "$folder" && ls | sort -t. -k2,2n | xargs cat) | cmp -s - "$src" || { echo "parts in $folder differ from the source" >&2; exit 1; }
}

results=()

run_pair() {
    local label=$1 ours_cmd=$2 gnu_cmd=$3 check_ours=$4 check_gnu=$5
    local ours_t=() gnu_t=() ours_m=0 gnu_m=0 r line
    for (( r = 0; r < rounds; r++ )); do
        clean_outputs
        line=$(measure bash -c "$ours_cmd"); ours_t+=("${line% *}"); ours_m=$(( ${line#* } > ours_m ? ${line#* } : ours_m ))
        eval "$check_ours"
        clean_outputs
        line=$(measure bash -c "$gnu_cmd"); gnu_t+=("${line% *}"); gnu_m=$(( ${line#* } > gnu_m ? ${line#* } : gnu_m ))
        eval "$check_gnu"
    done
    local o g
    o=$(printf '%s\n' "${ours_t[@]}" | median)
    g=$(printf '%s\n' "${gnu_t[@]}" | median)
    results+=("$label|$o|$g|$ours_m|$gnu_m")
}

echo "split by $lines_per_part lines ..."
run_pair "split by lines / split -l" \
    "'$runner' textSplit '$work/lines.json' '$src'" \
    "split -l $lines_per_part '$src' '$work/gnu/x'" \
    "same_as_source '$work/ours'" \
    "same_as_source '$work/gnu'"

echo "split at chapter headings ..."
run_pair "split by regex / csplit" \
    "'$runner' textSplit '$work/regex.json' '$src'" \
    "csplit -s -z -f '$work/gnu/x' -n 4 '$src' '/^第[0-9]*章/' '{*}'" \
    "same_as_source '$work/ours'" \
    "same_as_source '$work/gnu'"

echo "joining 100 files ..."
mkdir -p "$work/hundred"
split -n l/100 -d -a 3 "$src" "$work/hundred/p"
mapfile -t hundred < <(ls "$work/hundred" | sort | sed "s|^|$work/hundred/|")
printf -v hundred_args "'%s' " "${hundred[@]}"
run_pair "join 100 files / cat" \
    "'$runner' textJoin '$work/join.json' $hundred_args" \
    "cat $hundred_args > '$work/joined/book.txt'" \
    "cmp -s '$work/joined/book.txt' '$src' || { echo 'joined file differs' >&2; exit 1; }" \
    "cmp -s '$work/joined/book.txt' '$src' || { echo 'cat output differs' >&2; exit 1; }"

start_t=()
for (( r = 0; r < rounds; r++ )); do
    line=$(measure "$runner" textSplit "$work/lines.json"); start_t+=("${line% *}")
done

start=$(printf '%s\n' "${start_t[@]}" | median)

# "less start": our time less the runner's own start, over coreutils' time.
echo
printf '%-34s %8s %8s %7s %11s %10s %10s\n' "$size_mb MiB UTF-8 text" "ours s" "gnu s" "ratio" "less start" "ours MiB" "gnu MiB"
for r in "${results[@]}"; do
    IFS='|' read -r label o g om gm <<< "$r"
    awk -v l="$label" -v o="$o" -v g="$g" -v s="$start" -v om="$om" -v gm="$gm" \
        'BEGIN { printf "%-34s %8.2f %8.2f %7.2f %11.2f %10.1f %10.1f\n", l, o, g, (g > 0 ? o / g : 0), (g > 0 ? (o - s) / g : 0), om / 1024, gm / 1024 }'
done
printf '%-34s %8.2f\n' "runner start, no file" "$start"
