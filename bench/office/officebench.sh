# Shared by the office benchmarks; sourced, never run:
#   . bench/office/officebench.sh SCRIPT_NAME GENERATOR FORMAT BUILD_DIR [WORK_DIR]
# Checks the built runner and generator and the installed office, makes the
# inputs with the generator in WORK_DIR/in and gives the script:
#   build work runner soffice repeat profile; now elapsed less ratio per;
#   best NAME OUTPUT_DIR -- COMMAND...   fastest of REPEAT runs into an empty
#                                        folder, in secs[NAME]; its log kept as NAME.log
#   json NAME TEXT                       TEXT as WORK_DIR/NAME.json, whose path it prints
#   convert OUTPUT_DIR FILE...           soffice converting the files to FORMAT
#   warm_up FILE                         the office's first start in the profile, untimed

bench_script=$1
bench_gen=$2
bench_format=$3
build=$(cd "${4:?usage: $bench_script BUILD_DIR [WORK_DIR]}" && pwd)
work=${5:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
runner=$build/tessellon-run
for tool in "$runner" "$build/$bench_gen"; do
    [ -x "$tool" ] || { echo "missing $tool: build the tree first" >&2; exit 2; }
done
soffice=/usr/lib/libreoffice/program/soffice
[ -x "$soffice" ] || { echo "LibreOffice is not installed" >&2; exit 2; }

"$build/$bench_gen" "$work/in" 2>/dev/null
repeat=${REPEAT:-3}

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
per() { awk -v a="$1" -v n="$2" 'BEGIN { printf "%.3f", a / n }'; }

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
convert() { "$soffice" --headless --norestore "-env:UserInstallation=$profile" --convert-to "$bench_format" --outdir "$@"; }
warm_up() { convert "$work/warm" "$1" >/dev/null 2>&1 || true; }
