#!/usr/bin/env bash
# tools/build-profile on a build folder of its own making, laid out as CMake
# and Ninja leave one: a custom command's outputs have a second, absolute
# name, Ninja logs a step once for each name of each of its outputs, and an
# output built twice is logged twice. Each step counts once, under its name
# relative to the build folder, at its last run's time, and the critical
# path goes through the step whichever name its successor gave it. Run by
# bash, as the other tools are, it profiles as run by Python and runs nothing else.
#   build_profile_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
mkdir -p "$build"

tab=$'\t'
cat > "$build/build.ninja" <<NINJA
ninja_required_version = 1.8
cmake_ninja_workdir = $build/
build a.o: CXX_COMPILER $work/a.cpp
build lib.a: CXX_STATIC_LIBRARY_LINKER a.o
build bin/example | \${cmake_ninja_workdir}bin/example: CUSTOM_COMMAND $work/example.txt \${cmake_ninja_workdir}lib.a
build res/one res/two | \${cmake_ninja_workdir}res/one \${cmake_ninja_workdir}res/two: CUSTOM_COMMAND lib.a
build all: phony bin/example res/one
NINJA
# start, end (ms), mtime, output, the command's hash
{
  echo "# ninja log v5"
  echo "0${tab}9000${tab}0${tab}a.o${tab}aa00"  # an earlier run, outlived by the next
  echo "0${tab}1000${tab}0${tab}a.o${tab}aa01"
  echo "1000${tab}1500${tab}0${tab}lib.a${tab}bb01"
  echo "1500${tab}4500${tab}0${tab}bin/example${tab}cc01"
  echo "1500${tab}4500${tab}0${tab}$build/bin/example${tab}cc01"
  echo "1500${tab}2500${tab}0${tab}res/one${tab}dd01"
  echo "1500${tab}2500${tab}0${tab}res/two${tab}dd01"
  echo "1500${tab}2500${tab}0${tab}$build/res/one${tab}dd01"
  echo "1500${tab}2500${tab}0${tab}$build/res/two${tab}dd01"
} > "$build/.ninja_log"

# Run by bash, as the other tools are, with a stand-in for ImageMagick's
# import (a screen grab) that says when it runs.
mkdir "$work/path"
printf '#!/bin/sh\necho "$0 $*" >> "%s/ran"\n' "$work" > "$work/path/import"
chmod +x "$work/path/import"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
out=$(PATH="$work/path:$PATH" bash "$source_dir/tools/build-profile" "$build" 2>&1) || fail "run by bash, it failed"
echo "$out"
[ ! -e "$work/ran" ] || fail "run by bash, it started a shell command of its own: $(cat "$work/ran")"
# 1 + 0.5 + 3 + 1 seconds
[ "$(head -1 <<<"$out")" = "4 steps, 0.1 min summed" ] || fail "not four steps of 5.5 s in all: $(head -1 <<<"$out")"
grep -q "$build" <<<"$out" && fail "a step is named by its absolute name"
slowest=$(sed -n '/^slowest steps/,/^$/p' <<<"$out")
[ "$(grep -c 'bin/example' <<<"$slowest")" -eq 1 ] || fail "bin/example is not one step among the slowest"
grep -q '^ *1.0  a.o$' <<<"$slowest" || fail "a.o is not timed by its last run"
chain=$(sed -n '/^critical path/,$p' <<<"$out" | tail -n +2 | awk '{print $2}' | tr '\n' ' ')
[ "$chain" = "bin/example lib.a a.o " ] || fail "the critical path is not bin/example, lib.a, a.o: $chain"
[ "$failures" -eq 0 ]
