#!/usr/bin/env bash
# Benchmarks, run on demand: scan throughput on a generated 15-20 MB board and
# on the largest boards of the shared corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p build/bench-data
big=build/bench-data/synthetic.kicad_pcb
[[ -f $big ]] || ./build/bench/generate_board 3500 50000 > "$big"
corpus=../shared/corpus
./build/bench/scan_throughput "$big" \
  "$corpus/glasgow/glasgow.kicad_pcb" "$corpus/buspirate/5XL-REV0.kicad_pcb" "$corpus/bms-c1/bms-c1.kicad_pcb" \
  "$corpus/ferrit/ssu.kicad_pcb"
