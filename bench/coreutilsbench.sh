# Shared by the benchmarks that run beside coreutils; sourced, never run:
#   . bench/coreutilsbench.sh NAME NEED_KB [FOLDER]
# Checks the runner and /usr/bin/time, makes the work folder (a new NAME.XXXXXX
# in FOLDER, or under /tmp; removed at exit) with NEED_KB free, and gives the
# script: top runner rounds work; measure COMMAND... (seconds and peak
# resident KiB on one line, after letting the disk settle for $settle
# seconds); median (of numbers on standard input); clean_outputs.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runner=${TESSELLON_RUN:-$top/build/tessellon-run}
rounds=${BENCH_ROUNDS:-3}
settle=${settle:-0}

[ -x "$runner" ] || { echo "no runner at $runner (set TESSELLON_RUN)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }

if [ $# -ge 3 ]; then
    mkdir -p "$3"
    work=$(mktemp -d "$3/$1.XXXXXX")
else
    work=$(mktemp -d "/tmp/$1.XXXXXX")
fi
trap 'rm -rf "$work"' EXIT

free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt "$2" ]; then
    echo "not enough space in $work: $(( free_kb / 1024 )) MiB free, $(( $2 / 1024 )) MiB needed" >&2
    exit 2
fi

measure() {
    local out=$work/time.txt
    sync; sleep "$settle"; sync
    /usr/bin/time -v -o "$out" "$@" > /dev/null
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
                /Maximum resident set size/ { m = $2 }
                END { printf "%.3f %d\n", s, m }' "$out"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

clean_outputs() { rm -rf "$work/ours" "$work/gnu" "$work/joined"; mkdir -p "$work/ours" "$work/gnu" "$work/joined"; }
