#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, then the same tests under the
# sanitizers (the threaded ones under ThreadSanitizer too), then each fuzz
# target for half a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh all
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The same C++ tests under the sanitizers (the browser suite runs once, above):
# the first fault fails its test.
UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan_suppressions.txt" \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" -E browser_viewer
# The tests whose work runs on a second thread (a big board's walk, footprints
# and upper layers; the HTTP server, its loading thread and the part tools,
# in-process and in the program they start, which is built the same way),
# under ThreadSanitizer: the first race fails the run.
while read -r test; do
  TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/"$test" --gtest_brief=1 </dev/null
done < tests/threaded_tests.txt
# Each fuzz target for LUMO_FUZZ_SECONDS (30) from fresh seeds; a crash fails
# its test and leaves the input in build-fuzz/fuzz/crashes/.
ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)"
