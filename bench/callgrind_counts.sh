#!/bin/sh
# Instruction counts of each side of each comparison in bench_scicomponent,
# and their ratios: the figures that do not move with the machine's load.
#   bench/callgrind_counts.sh [path/to/bench_scicomponent]
set -eu
bench=${1:-build/bin/bench_scicomponent}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
    "$bench" >/dev/null 2>"$out/log" || { cat "$out/log" >&2; exit 1; }
# Each dump names its side in its trigger line and gives its total in
# its summary line.
i=1
while [ -f "$out/cg.$i" ]; do
    f="$out/cg.$i"
    i=$((i + 1))
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    total=$(sed -n 's/^summary: //p' "$f")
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
