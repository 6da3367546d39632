#!/usr/bin/env bash
# Benchmarks, run on demand:
#  - scan throughput on a generated 19 MB board and on the largest corpus boards;
#  - the readers and the export-answer post-processing on 100 KB to 10 MB of
#    unterminated vias, footprints and symbols and of "<path" without ">";
#  - end-to-end `render` (self-rendered: no export service and no kicad-cli,
#    so the program draws the board at once) with wall time, MB/s
#    of board text and peak memory against input plus output size;
#  - in chromium, on glasgow and the generated board: load to the first painted
#    board, drag and wheel-zoom frames, highlight and clear of the busiest net.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh all
data=build/bench-data
mkdir -p "$data"
big=$data/synthetic.kicad_pcb
[[ -f $big ]] || ./build/bench/generate_board 3500 50000 > "$big"
corpus=../shared/corpus
boards=("$big" "$corpus/glasgow/glasgow.kicad_pcb" "$corpus/buspirate/5XL-REV0.kicad_pcb"
        "$corpus/bms-c1/bms-c1.kicad_pcb" "$corpus/ferrit/ssu.kicad_pcb")

echo "== read_board"
./build/bench/scan_throughput "${boards[@]}"

echo "== unterminated blocks and tags (time per byte should stay flat)"
./build/bench/unterminated_inputs

echo "== render (self-rendered)"
unset KICAD_SERVICE_API
export KICAD_CLI=/nonexistent  # no kicad-cli either: the program draws the board itself
for board in "${boards[@]}"; do
  out=$data/$(basename "$board" .kicad_pcb).svg
  best=""
  for run in 1 2 3; do
    line=$(./build/bench/measure ./build/lumo-layout-viewer render --file "$board" --out "$out" --meta 2>/dev/null)
    seconds=${line%% s*}
    if [[ -z $best ]] || awk "BEGIN{exit !($seconds < ${best%% s*})}"; then best=$line; fi
  done
  in_bytes=$(stat -c %s "$board")
  out_bytes=$(( $(stat -c %s "$out") + $(stat -c %s "${out%.svg}.meta.json") ))
  awk -v name="$(basename "$board")" -v line="$best" -v in_b="$in_bytes" -v out_b="$out_bytes" 'BEGIN {
    split(line, f, " "); secs = f[1]; peak = f[4];
    printf "%-28s %6.2f MB in  %6.2f MB out  %.3f s  %6.1f MB/s  peak %6.1f MB = %.2f x (in+out)\n",
      name, in_b/1e6, out_b/1e6, secs, in_b/1e6/secs, peak, peak*1048576/(in_b+out_b) }'
done

echo "== render-sch"
sheet=$data/synthetic.kicad_sch
[[ -f $sheet ]] || ./build/bench/generate_schematic 12000 > "$sheet"
for s in "$sheet" "$corpus/glasgow-revD0/power.kicad_sch" "$corpus/glasgow/glasgow.kicad_sch"; do
  out=$data/$(basename "$s" .kicad_sch).sch.svg
  printf '%-28s %6.2f MB  ' "$(basename "$s")" "$(awk -v b="$(stat -c %s "$s")" 'BEGIN{print b/1e6}')"
  ./build/bench/measure ./build/lumo-layout-viewer render-sch --file "$s" --out "$out" 2>/dev/null
done

echo "== browser (embed pages of glasgow and the generated board)"
node bench/browser_bench.mjs
