#!/usr/bin/env bash
# Sets up, builds and runs the program on the bundled example board.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Board rendering arrives with the board document; until then show what the program offers.
./build/lumo-layout-viewer --help
