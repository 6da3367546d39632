#!/usr/bin/env bash
# Sets up, builds and renders the bundled example board to out/demo.svg.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p out
./build/lumo-layout-viewer render --file examples/demo.kicad_pcb --out out/demo.svg --meta
echo "example: the drawing is out/demo.svg, its metadata out/demo.meta.json" >&2
