#!/usr/bin/env bash
# Byte-for-byte comparison of the program's drawings against saved ones, for
# changes that must not change any output (speed work):
#
#   bash bench/reference.sh save  DIR [PROGRAM]   # record PROGRAM's outputs in DIR
#   bash bench/reference.sh check DIR [PROGRAM]   # compare PROGRAM's outputs with DIR
#
# The boards are every corpus board and 25 generated boards of different
# sizes and seeds (written into DIR on `save`), drawn self-rendered with
# `render --meta`; the corpus schematics and a generated sheet with
# `render-sch --meta`. PROGRAM defaults to build/lumo-layout-viewer. `check`
# lists every output that differs and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:?save or check}
dir=${2:?folder of the saved outputs}
program=$(realpath "${3:-build/lumo-layout-viewer}")
unset KICAD_SERVICE_API
export KICAD_CLI=/nonexistent  # the program draws every board itself

mkdir -p "$dir/boards"
if [[ $mode == save ]]; then
  for n in $(seq 1 25); do
    # From a few footprints to the 19 MB benchmark size, each with its own seed.
    ./build/bench/generate_board $(( n * n * 6 )) $(( n * n * 80 )) "$n" > "$dir/boards/generated-$n.kicad_pcb"
  done
  ./build/bench/generate_schematic 3000 > "$dir/boards/generated.kicad_sch"
fi

boards=(../shared/corpus/*/*.kicad_pcb "$dir"/boards/*.kicad_pcb)
sheets=(../shared/corpus/*/*.kicad_sch "$dir"/boards/*.kicad_sch)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
compare() {  # name of one output file in $work
  local name=$1
  if [[ $mode == save ]]; then
    cp "$work/$name" "$dir/$name"
  elif ! cmp -s "$work/$name" "$dir/$name"; then
    echo "DIFFERS: $name"
    differ=1
  fi
}
for board in "${boards[@]}"; do
  name=$(echo "${board#../shared/corpus/}" | tr / _)
  name=${name##*boards_}
  "$program" render --file "$board" --out "$work/$name.svg" --meta 2>/dev/null
  compare "$name.svg"
  compare "$name.meta.json"
done
for sheet in "${sheets[@]}"; do
  name=$(echo "${sheet#../shared/corpus/}" | tr / _)
  name=${name##*boards_}
  "$program" render-sch --file "$sheet" --out "$work/$name.svg" --meta 2>/dev/null
  compare "$name.svg"
  compare "$name.meta.json"
done
echo "$mode: ${#boards[@]} boards, ${#sheets[@]} sheets"
exit $differ
