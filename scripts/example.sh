#!/usr/bin/env bash
# Sets up and builds the program alone, then serves the bundled example board.
# Open http://127.0.0.1:8784/ in a browser; stop with POST /shutdown or Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh program
echo "example: serving examples/demo.kicad_pcb; open http://127.0.0.1:8784/ (curl -X POST http://127.0.0.1:8784/shutdown stops it)" >&2
exec ./build/lumo-layout-viewer serve --file examples/demo.kicad_pcb --port 8784
