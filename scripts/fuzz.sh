#!/usr/bin/env bash
# Fuzz targets of every parser of outside input (fuzz/): builds them with
# clang (libFuzzer, address and undefined sanitizers) in build-fuzz/.
#
#   scripts/fuzz.sh [SECONDS]    fuzzes each target for SECONDS (default 60),
#                                several at once; new inputs go to
#                                build-fuzz/corpus/<target>/, crash inputs to
#                                fuzz/crashes/<target>/
#   scripts/fuzz.sh --regress    runs each target once over its seeds
#                                (fuzz/corpus/<target>/) and every saved crash
#                                input: what CI runs
#
# Prints one line per target: executions, coverage at the start and the end,
# crashes. Exits non-zero when any target crashed.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD
mode=fuzz
seconds=60
case "${1:-}" in
  --regress) mode=regress ;;
  "") ;;
  *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS | --regress]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPHONE_FUZZ=ON -DPHONE_BUILD_TESTS=OFF -DPHONE_BUILD_BENCH=OFF >/dev/null || exit 1
cmake --build build-fuzz --target fuzz_all >/dev/null || { cmake --build build-fuzz --target fuzz_all | tail -30; exit 1; }

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
logs=build-fuzz/logs
mkdir -p "$logs"
failed=0

run_one() {
  local t=$1 bin=build-fuzz/bin/$1 seeds=fuzz/corpus/$1 crashes=fuzz/crashes/$1
  local dict=()
  [ -f fuzz/dict/$t.dict ] && dict=(-dict=fuzz/dict/$t.dict)
  if [ "$mode" = regress ]; then
    local inputs=()
    while IFS= read -r f; do inputs+=("$f"); done < <(find "$seeds" "$crashes" -type f 2>/dev/null | sort)
    (cd "$top" && "$bin" -timeout=5 -rss_limit_mb=2048 "${inputs[@]}") > "$logs/$t.log" 2>&1
    local rc=$?
    printf '%-24s %5d inputs  %s\n' "$t" "${#inputs[@]}" "$([ $rc -eq 0 ] && echo ok || echo "FAILED (see $logs/$t.log)")"
    return $rc
  fi
  local work=build-fuzz/corpus/$t
  mkdir -p "$work" "$crashes"
  "$bin" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "${dict[@]}" "$work" "$seeds" > "$logs/$t.log" 2>&1
  local rc=$?
  local execs start end found
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$t.log" | grep -o '[0-9]*$')
  start=$(grep -m1 -o 'INITED cov: [0-9]*' "$logs/$t.log" | grep -o '[0-9]*$')
  end=$(grep -o 'cov: [0-9]*' "$logs/$t.log" | tail -1 | grep -o '[0-9]*$')
  found=$(find "$crashes" -type f -newer "$logs/.start" 2>/dev/null | wc -l)
  printf '%-24s %10s execs  coverage %5s -> %-5s  crashes %s\n' "$t" "${execs:-?}" "${start:-?}" "${end:-?}" "$found"
  [ "$found" -eq 0 ] && [ $rc -eq 0 ]
}

touch "$logs/.start"
if [ "$mode" = regress ]; then
  for t in $targets; do run_one "$t" || failed=1; done
else
  jobs_max=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
  pids=()
  for t in $targets; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 1; done
    run_one "$t" & pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
fi
exit $failed
