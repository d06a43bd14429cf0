#!/usr/bin/env bash
# Installs what building and running need, builds phonegui and its libraries,
# phonectl, cfgshift and cfgverify (no tests, no benchmarks), seeds a default
# device root and runs phonegui on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHONE_SANITIZE=OFF \
  -DPHONE_BUILD_TESTS=OFF -DPHONE_BUILD_BENCH=OFF
cmake --build build --target phonegui phonectl cfgshift cfgverify imagescale
root="${PHONE_ROOT:-$PWD/build/root}"
mkdir -p "$root"
# Factory files; what the phone stored on earlier runs is kept.
cp -rn rootfs/. "$root"/
export PHONE_ROOT="$root"
# The image scaler the XML browser's scaling script runs.
export PHONE_IMAGESCALE="$PWD/build/bin/imagescale"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
echo "phonegui on PHONE_ROOT=$PHONE_ROOT (Ctrl-C stops it)"
exec build/bin/phonegui "$@"
