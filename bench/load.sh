#!/usr/bin/env bash
# Load benchmark of the live server, run on demand: wrk against GET /state with
# the largest corpus board loaded (60 s, memory sampled every 5 s) and against
# GET /eval/pending (20 s). Loopback only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh all
missing=(); for tool in wrk curl; do command -v "$tool" >/dev/null || missing+=("$tool"); done
((${#missing[@]})) && { apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null; }
board=../shared/corpus/glasgow/glasgow.kicad_pcb
log=$(mktemp)
KICAD_SERVICE_API=http://127.0.0.1:1 LUMO_PORT_FORWARD_HOST=127.0.0.1 LUMO_PORT_FORWARD_PORT=1 \
  ./build/lumo-layout-viewer serve --file "$board" --port 0 2>"$log" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 100); do grep -q 'serving on' "$log" && break; sleep 0.2; done
url=$(grep -o 'http://127.0.0.1:[0-9]*' "$log")
rss() { awk '/VmRSS/ {print $2/1024 " MB"}' /proc/$pid/status; }
echo "server $url, $(basename "$board") loaded, state $(curl -s "$url/state" | wc -c) bytes, RSS $(rss)"

( for i in $(seq 12); do sleep 5; echo "  RSS after ${i}x5 s: $(rss)"; done ) &
sampler=$!
echo "== GET /state, 60 s"
wrk -t2 -c8 -d60s "$url/state" | grep -E 'Requests/sec|Transfer/sec|Latency'
wait $sampler
echo "== GET /eval/pending, 20 s"
wrk -t2 -c16 -d20s "$url/eval/pending" | grep -E 'Requests/sec|Latency'
echo "peak RSS: $(awk '/VmHWM/ {print $2/1024 " MB"}' /proc/$pid/status), now $(rss)"
curl -s -X POST "$url/shutdown" >/dev/null
wait $pid
