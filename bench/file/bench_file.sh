#!/usr/bin/env bash
# Byte-level split and join against coreutils on one generated file:
#   tessellon-run fileSplit (4 parts)      beside  split -n 4
#   tessellon-run fileSplit ("256 MB")     beside  split -b 256M
#   tessellon-run fileJoin (the 4 parts)   beside  cat parts > whole
# Prints the median wall time of each, the ratio (ours / coreutils; at most
# 1.0 is the target) and the peak resident memory of every command.
#
# usage: bench/file/bench_file.sh [FOLDER]
#   FOLDER          where to work (default: a new folder under /tmp); it
#                   needs about four times the file size free
#   TESSELLON_RUN   the runner (default: build/tessellon-run next to the source)
#   BENCH_SIZE_MB   size of the generated file in MiB (default 1024)
#   BENCH_ROUNDS    runs of each command, the median is shown (default 3)
#   BENCH_SETTLE    seconds to let the disk settle before each run (default 2;
#                   deleting the last run's gigabyte makes a file system
#                   mounted with "discard" slow for a while)
set -euo pipefail

size_mb=${BENCH_SIZE_MB:-1024}
settle=${BENCH_SETTLE:-2}
. "$(dirname "$0")/../coreutilsbench.sh" bench-file $(( size_mb * 1024 * 4 + 512 * 1024 )) "$@"

src=$work/data.bin
echo "generating $size_mb MiB in $work ..."
head -c "$(( size_mb * 1048576 ))" /dev/urandom > "$src"
part_mb=$(( size_mb / 4 ))

cat > "$work/count.json" <<JSON
{ "SplitWay": 1, "PartNum": 4, "Path": "$work/ours" }
JSON
cat > "$work/size.json" <<JSON
{ "SplitWay": 2, "PartSize": "$part_mb MB", "Path": "$work/ours" }
JSON
cat > "$work/join.json" <<JSON
{ "Path": "$work/joined/data.bin" }
JSON

run_pair() {
    local label=$1 ours_cmd=$2 gnu_cmd=$3 prepare=$4
    local ours_t=() gnu_t=() ours_m=0 gnu_m=0 r line
    # Each round in turn lets the other tool go first.
    for (( r = 0; r < rounds; r++ )); do
        local side
        for side in $(( r % 2 )) $(( 1 - r % 2 )); do
            clean_outputs; eval "$prepare"
            if [ "$side" = 0 ]; then
                line=$(measure bash -c "$ours_cmd"); ours_t+=("${line% *}"); ours_m=$(( ${line#* } > ours_m ? ${line#* } : ours_m ))
                eval "$check_ours"
            else
                line=$(measure bash -c "$gnu_cmd"); gnu_t+=("${line% *}"); gnu_m=$(( ${line#* } > gnu_m ? ${line#* } : gnu_m ))
            fi
        done
    done
    local o g
    o=$(printf '%s\n' "${ours_t[@]}" | median)
    g=$(printf '%s\n' "${gnu_t[@]}" | median)
    printf '%-28s %8.3f s %8.3f s %7.2f   %8d KiB %8d KiB\n' "$label" "$o" "$g" "$(echo "$o $g" | awk '{ print ($2 > 0 ? $1 / $2 : 0) }')" "$ours_m" "$gnu_m"
}

printf '\n%-28s %10s %10s %7s   %12s %12s\n' "$size_mb MiB" "tessellon" "coreutils" "ratio" "peak ours" "peak gnu"

check_ours='cat "$work"/ours/*.part | cmp -s - "$src" || { echo "split by count: parts differ from the source" >&2; exit 1; }'
run_pair "split into 4 parts" \
    "\"$runner\" fileSplit \"$work/count.json\" \"$src\"" \
    "split -n 4 \"$src\" \"$work/gnu/data.bin.\"" ":"

run_pair "split by $part_mb MB" \
    "\"$runner\" fileSplit \"$work/size.json\" \"$src\"" \
    "split -b ${part_mb}M \"$src\" \"$work/gnu/data.bin.\"" ":"

# The join reads the four parts the split by count wrote; they are made once
# per round outside the measured time.
mkdir -p "$work/parts"
split -n 4 -d -a 2 "$src" "$work/parts/data.bin."
check_ours='cmp -s "$work/joined/data.bin" "$src" || { echo "join: joined file differs from the source" >&2; exit 1; }'
run_pair "join 4 parts" \
    "\"$runner\" fileJoin \"$work/join.json\" \"$work\"/parts/data.bin.0[0-3]" \
    "cat \"$work\"/parts/data.bin.0[0-3] > \"$work/joined/data.bin\"" ":"
echo
