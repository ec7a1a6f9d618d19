#!/bin/sh
# Instruction counts of each side of each comparison of a benchmark program
# run under callgrind, and their ratios: the figures that do not move with
# the machine's load.
#   bench/callgrind_counts.sh [path/to/bench_scicomponent | path/to/bench_view [--count=PARTS]]
set -eu
bench=${1:-build/bin/bench_scicomponent}
[ $# -gt 0 ] && shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# bench_view counts only its parts (the plug-in writes code at run time).
case "$bench" in
*bench_view) flags="--instr-atstart=no --smc-check=all" ;;
*) flags="" ;;
esac
# shellcheck disable=SC2086
XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$out} QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    valgrind --tool=callgrind $flags --callgrind-out-file="$out/cg" "$bench" "$@" >/dev/null 2>"$out/log" ||
    { cat "$out/log" >&2; exit 1; }
# Each dump names its side in its trigger line ("case/side") and gives its
# total in its totals line.
i=1
while [ -f "$out/cg.$i" ]; do
    f="$out/cg.$i"
    i=$((i + 1))
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f" | tr ' ' '_')
    total=$(sed -n 's/^totals: //p' "$f")
    [ -n "$name" ] && echo "$name $total"
done | awk '
    { split($1, p, "/"); c = p[1]; if (!(c in first)) { first[c] = $2; firstName[c] = p[2]; order[++n] = c }
      else { second[c] = $2; secondName[c] = p[2] } }
    END {
      for (i = 1; i <= n; ++i) {
        c = order[i]
        printf "%-22s %-24s %12.1fM  %-24s %12.1fM  ratio %.2f\n", c, firstName[c], first[c] / 1e6,
               secondName[c], second[c] / 1e6, (second[c] > 0 ? first[c] / second[c] : 0)
      }
    }'
