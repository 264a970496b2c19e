#!/usr/bin/env bash
# tools/fuzz on targets of its own making: an input past --timeout fails the
# target and is reported with the input saved, whether libFuzzer stopped it
# (a hang) or it ended before libFuzzer's clock looked at it (here: a target
# that keeps the clock's signal from itself while it dawdles, as any input
# up to half as long again as the timeout may end unseen); an honest target
# passes. Each target is a few lines of C built with clang's libFuzzer and
# fuzzed by a copy of the script, from a folder laid out as the source
# tree's, with --no-build. Exits 77 (skipped) where clang cannot build a
# libFuzzer target.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tools" "$work/fuzz/corpus/seeds" "$work/build-fuzz/fuzz"
cp "$source_dir/tools/fuzz" "$source_dir/tools/lsan.supp" "$work/tools/"
printf 'slow' > "$work/fuzz/corpus/seeds/slow"
printf 'hang' > "$work/fuzz/corpus/seeds/hang"
printf 'fine' > "$work/fuzz/corpus/seeds/fine"

cat > "$work/target.c" <<'C'
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <time.h>

static void Dawdle(double seconds) {
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  do clock_gettime(CLOCK_MONOTONIC, &now);
  while (now.tv_sec - start.tv_sec + (now.tv_nsec - start.tv_nsec) / 1e9 < seconds);
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  if (KIND == 1 && memcmp(data, "slow", 4) == 0) {
    /* The clock's signal held off for good: this unit and every later one
       end unseen by libFuzzer's clock. */
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigprocmask(SIG_BLOCK, &alarm, NULL);
    Dawdle(2.5);
  }
  if (KIND == 2 && memcmp(data, "hang", 4) == 0) Dawdle(60);
  return 0;
}
C

targets=(honest_fuzzer slow_fuzzer hang_fuzzer)
for k in 0 1 2; do
  t=${targets[$k]}
  if ! clang -fsanitize=fuzzer -DKIND=$k -O1 "$work/target.c" -o "$work/build-fuzz/fuzz/$t" 2> "$work/clang.log"; then
    echo "clang cannot build a libFuzzer target here:"; cat "$work/clang.log"; exit 77
  fi
  echo "torvane_fuzzer($t SOURCES target.c CORPUS \${CMAKE_CURRENT_SOURCE_DIR}/corpus/seeds SECONDS 1)" \
    >> "$work/fuzz/CMakeLists.txt"
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# target, timeout, the exit status, the result line's words, the input saved
cases=(
  "honest_fuzzer 2 0 ok fuzzed -"
  "slow_fuzzer 2 1 FAILED past_the_timeout_of_2_s slow-unit-"
  "hang_fuzzer 1 1 FAILED libFuzzer:_timeout timeout-"
)
for c in "${cases[@]}"; do
  read -r t timeout want_status want_word want_words want_file <<< "$c"
  want_words=${want_words//_/ }
  out="$work/out-$t"
  bash "$work/tools/fuzz" --no-build --timeout "$timeout" --out "$out" "$t" > "$work/run.log" 2>&1
  status=$?
  result=$(cat "$out/$t/result" 2>/dev/null)
  echo "$t --timeout $timeout: exit $status: $result"
  [ "$status" -eq "$want_status" ] || fail "$t: exit $status, not $want_status"
  [[ $result == "$t "*" $want_word "* ]] || fail "$t: the result does not say $want_word"
  [[ $result == *"$want_words"* ]] || fail "$t: the result does not say '$want_words'"
  if [ "$want_file" != - ]; then
    saved=$(sed -n 's/.*(\(.*\))$/\1/p' <<< "$result")
    [[ $(basename "$saved") == "$want_file"* ]] && cmp -s "$saved" "$work/fuzz/corpus/seeds/${t%%_*}" ||
      fail "$t: the input saved is not the $want_file input ($saved)"
  fi
  grep -q "^$t .*FAILED\|^$t .*ok" "$out/summary" || fail "$t: no line in the summary"
  [ "$failures" -eq 0 ] || cat "$work/run.log" "$out/$t/log" 2>/dev/null | tail -40
done
[ "$failures" -eq 0 ] && echo "tools/fuzz: every case as it should be"
[ "$failures" -eq 0 ]
