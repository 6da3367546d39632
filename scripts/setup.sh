#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), then configures and builds in
# Release mode into build/, one line per step.
#
#   scripts/setup.sh program   the program alone: its libraries and its target
#   scripts/setup.sh all       also the tests, benchmarks and browser tools
set -euo pipefail
cd "$(dirname "$0")/.."
scope=${1:-all}

program_packages=(
  g++ cmake make pkg-config ca-certificates
  libre2-dev libcli11-dev nlohmann-json3-dev libcurl4-openssl-dev libboost-dev
)
test_packages=(libgtest-dev libxml2-utils chromium)

step() { echo "setup: $*" >&2; }

# Installs the packages of the list that are not installed yet.
install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    step "missing packages: ${missing[*]}; run this script as root to install them"
    exit 1
  fi
  step "installing ${missing[*]} (a few minutes on a fresh machine)"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

case $scope in
  program)
    install_missing "${program_packages[@]}"
    step "configuring build/ (program only)"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DLUMO_BUILD_TESTS=OFF -DLUMO_BUILD_BENCH=OFF
    step "building lumo-layout-viewer"
    cmake --build build -j"$(nproc)" --target lumo-layout-viewer
    ;;
  all)
    packages=("${program_packages[@]}" "${test_packages[@]}")
    # Node.js and npm for the browser tests: Debian's, unless the machine already has them.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    install_missing "${packages[@]}"
    # playwright-core from the committed lock file; it drives the chromium above
    # and never downloads a browser of its own.
    if ! cmp -s package-lock.json node_modules/.lumo-installed-lock 2>/dev/null; then
      step "installing playwright-core from package-lock.json"
      PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
      cp package-lock.json node_modules/.lumo-installed-lock
    fi
    step "configuring build/ (program, tests and benchmarks)"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DLUMO_BUILD_TESTS=ON -DLUMO_BUILD_BENCH=ON
    step "building everything"
    cmake --build build -j"$(nproc)"
    ;;
  *)
    step "unknown scope '$scope' (program or all)"
    exit 2
    ;;
esac
