#!/usr/bin/env bash
# Self-rendered `render --meta` speed of given boards: best and median MB/s of
# board text over five whole-process runs, by wall time and by processor time
# (user plus system, less disturbed on a shared machine), peak memory against input plus
# output, and (with CALLGRIND=1) instructions per input byte, which unlike wall
# time do not depend on what else the machine is doing.
#
#   bash bench/render_speed.sh [PROGRAM] BOARD...   (PROGRAM defaults to build/lumo-layout-viewer)
set -euo pipefail
cd "$(dirname "$0")/.."
program=build/lumo-layout-viewer
if [[ $# -gt 0 && -x $1 && $1 != *.kicad_pcb ]]; then program=$1; shift; fi
unset KICAD_SERVICE_API
export KICAD_CLI=/nonexistent
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for board in "$@"; do
  times=()
  cpus=()
  peak=0
  for run in 1 2 3 4 5; do
    line=$(./build/bench/measure "$program" render --file "$board" --out "$out/b.svg" --meta 2>/dev/null)
    times+=("${line%% s*}")
    cpus+=("$(awk '{print $9}' <<<"$line")")
    p=$(awk '{print $4}' <<<"$line")
    peak=$(awk -v a="$peak" -v b="$p" 'BEGIN{print (b > a ? b : a)}')
  done
  in_b=$(stat -c %s "$board")
  out_b=$(( $(stat -c %s "$out/b.svg") + $(stat -c %s "$out/b.meta.json") ))
  sorted=($(printf '%s\n' "${times[@]}" | sort -g))
  cpu_sorted=($(printf '%s\n' "${cpus[@]}" | sort -g))
  awk -v name="$(basename "$board")" -v best="${sorted[0]}" -v median="${sorted[2]}" -v peak="$peak" \
      -v cbest="${cpu_sorted[0]}" -v cmedian="${cpu_sorted[2]}" -v in_b="$in_b" -v out_b="$out_b" 'BEGIN {
    printf "%-26s %6.2f MB in %6.2f MB out  wall: best %6.1f MB/s median %6.1f MB/s  cpu: best %6.1f MB/s median %6.1f MB/s  peak %6.1f MB = %.2f x (in+out)\n",
      name, in_b/1e6, out_b/1e6, in_b/1e6/best, in_b/1e6/median, in_b/1e6/cbest, in_b/1e6/cmedian, peak, peak*1048576/(in_b+out_b) }'
  if [[ ${CALLGRIND:-0} == 1 ]]; then
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$program" render --file "$board" --out "$out/b.svg" --meta \
      >/dev/null 2>"$out/cg.log"
    instructions=$(grep -o 'Collected : [0-9]*' "$out/cg.log" | awk '{print $3}')
    awk -v i="$instructions" -v b="$in_b" 'BEGIN { printf "%-26s %.1f instructions per input byte (%d)\n", "", i/b, i }'
  fi
done
