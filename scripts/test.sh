#!/usr/bin/env bash
# Installs what is missing (the test servers too), builds the test configuration (address and
# undefined-behaviour sanitizers) and runs every test through CTest, after a
# regression run of the fuzz targets over their saved inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPHONE_SANITIZE=ON
cmake --build build-test
bash scripts/fuzz.sh --regress
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300
