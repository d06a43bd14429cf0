#!/usr/bin/env bash
# Builds the tests with the thread sanitizer (build-tsan/) and runs the
# threaded ones: the platform's queues and timers, the task-action workers,
# the Bluetooth manager's thread, a remote phonebook page parsed on its worker
# while the main thread reads, and the main-queue soak with a million
# messages (SOAK_MESSAGES overrides).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHONE_TSAN=ON -DPHONE_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan
export QT_QPA_PLATFORM=offscreen PHONE_SOURCE_DIR=$PWD
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
export SOAK_MESSAGES=${SOAK_MESSAGES:-1000000}
export RELIABILITY_SAVER=$PWD/build-tsan/bin/reliability_saver
status=0
for t in platform_test taskaction_test bluetooth_test reliability_test remote_phonebook_test; do
  bin=build-tsan/bin/$t
  [ -x "$bin" ] || { echo "tsan: $t not built"; status=1; continue; }
  filter='*'
  [ "$t" = reliability_test ] && filter='*Soak*'
  [ "$t" = remote_phonebook_test ] && filter='*Concurrent*'
  if "$bin" --gtest_filter="$filter" > "build-tsan/$t.log" 2>&1; then
    echo "tsan: $t passed"
  else
    echo "tsan: $t FAILED (build-tsan/$t.log)"; status=1
  fi
done
exit $status
