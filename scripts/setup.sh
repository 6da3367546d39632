#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), then configures and builds in
# Release mode into build/, one line per step.
#
#   scripts/setup.sh program   the program alone: its libraries and its target
#   scripts/setup.sh all       also the tests, benchmarks, browser tools, KiCad 9 with its demos
#                              and KiCad 6.0.11's demos (in a cache folder),
#                              the tests again under ASan and UBSan in build-asan/,
#                              the tests of threaded work under TSan in build-tsan/,
#                              and the libFuzzer targets (clang) in build-fuzz/
set -euo pipefail
cd "$(dirname "$0")/.."
scope=${1:-all}

program_packages=(
  g++ cmake make pkg-config ca-certificates
  libre2-dev libcli11-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libboost-dev
)
test_packages=(libgtest-dev libxml2-utils chromium clang-14 libclang-rt-14-dev)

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

# The archive address of the machine's main Debian entry, from its apt sources
# (deb822 or one-line form), so the backports suite comes from the same place.
main_archive() {
  local sources
  sources=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  awk '/^URIs:/ { print $2; exit }' <<<"$sources" | grep . && return
  awk '$1 == "deb" && $3 ~ /^bookworm$/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null | grep .
}

# KiCad 9 and its demo projects, from Debian 12's bookworm-backports:
# kicad-cli and the pcbnew Python module for the tests that compare with
# KiCad's own plot and reading. Recommended packages (footprint, symbol and
# 3D libraries, gigabytes) are not needed.
kicad_9_installed() {
  command -v kicad-cli >/dev/null && kicad-cli version 2>/dev/null | grep -qE '^(9|[1-9][0-9])\.' &&
    dpkg-query -W -f='${Version}' kicad-demos 2>/dev/null | grep -qE '^(9|[1-9][0-9])\.'
}

install_kicad() {
  if kicad_9_installed; then return; fi
  local list=/etc/apt/sources.list.d/lumo-backports.list archive
  if ! grep -rqs "bookworm-backports" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    archive=$(main_archive) || { step "no Debian archive found in the apt sources for KiCad"; exit 1; }
    echo "deb $archive bookworm-backports main" >"$list"
  fi
  step "installing KiCad 9 and its demos from bookworm-backports (several minutes on a fresh machine)"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends -t bookworm-backports kicad kicad-demos >/dev/null
}

# KiCad 6.0.11's demo projects (Debian 12's own kicad-demos), whose boards
# are in KiCad 5 and early KiCad 6 formats, unpacked into a cache folder
# outside the project, where the agreement test finds them
# (LUMO_KICAD6_DEMOS in tests/CMakeLists.txt).
kicad6_demos=${XDG_CACHE_HOME:-$HOME/.cache}/lumo-layout-viewer/kicad-demos-6.0.11
fetch_kicad6_demos() {
  [[ -d $kicad6_demos/usr/share/kicad/demos ]] && return
  step "fetching KiCad 6.0.11's demo projects into $kicad6_demos"
  local download
  download=$(mktemp -d)
  chmod 0755 "$download"  # apt's download user writes there
  if ! (cd "$download" && apt-get download -qq kicad-demos=6.0.11+dfsg-1 2>/dev/null); then
    apt-get update -qq
    (cd "$download" && apt-get download -qq kicad-demos=6.0.11+dfsg-1)
  fi
  rm -rf "$kicad6_demos.partial"
  mkdir -p "$kicad6_demos.partial"
  dpkg-deb -x "$download"/kicad-demos_*.deb "$kicad6_demos.partial"
  mv "$kicad6_demos.partial" "$kicad6_demos"
  rm -rf "$download"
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
    install_kicad
    fetch_kicad6_demos
    # playwright-core from the committed lock file; it drives the chromium above
    # and never downloads a browser of its own.
    if ! cmp -s package-lock.json node_modules/.lumo-installed-lock 2>/dev/null; then
      step "installing playwright-core from package-lock.json"
      PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
      cp package-lock.json node_modules/.lumo-installed-lock
    fi
    step "configuring build/ (program, tests and benchmarks)"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DLUMO_BUILD_TESTS=ON -DLUMO_BUILD_BENCH=ON \
      -DLUMO_KICAD6_DEMOS="$kicad6_demos"
    step "building everything"
    cmake --build build -j"$(nproc)"
    step "configuring build-asan/ (the tests under AddressSanitizer and UndefinedBehaviorSanitizer)"
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DLUMO_SANITIZE=ON -DLUMO_BUILD_TESTS=ON -DLUMO_BUILD_BENCH=OFF
    step "building the sanitizer build"
    cmake --build build-asan -j"$(nproc)"
    step "configuring build-tsan/ (the tests of work on a second thread, under ThreadSanitizer)"
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DLUMO_THREAD_SANITIZE=ON -DLUMO_BUILD_TESTS=ON -DLUMO_BUILD_BENCH=OFF
    step "building them"
    mapfile -t threaded < tests/threaded_tests.txt
    cmake --build build-tsan -j"$(nproc)" --target "${threaded[@]}"
    step "configuring build-fuzz/ (the libFuzzer targets, clang 14)"
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_SANITIZE=ON \
      -DLUMO_BUILD_FUZZ=ON -DLUMO_BUILD_TESTS=OFF -DLUMO_BUILD_BENCH=OFF
    step "building the fuzz targets"
    cmake --build build-fuzz -j"$(nproc)" --target fuzzers
    ;;
  *)
    step "unknown scope '$scope' (program or all)"
    exit 2
    ;;
esac
