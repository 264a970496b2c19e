#!/usr/bin/env bash
# The compiler launcher every build uses keeps an object's warnings beside
# it while the object warns, and shows them: tools/test fails on such a
# note (tools/warning-notes), in place of a -Werror that would give its
# builds a compile line of their own. A compile that fails keeps its status
# and leaves no note. A build given a launcher of the user's own in the
# environment (a ccache set-up) still notes its warnings, running the
# user's launcher after it; and a note of an object the build no longer
# makes (its source removed) fails no later run, however the build folder is
# spelled or reached.
#   warning_notes_test.sh SOURCE_DIR COMPILER
set -uo pipefail
source_dir=$1
compiler=$2
launcher=$source_dir/cmake/compile-noting-warnings
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "$*"; failed=1; }
printf 'int f() { int unused; return 0; }\n' >warns.cpp
printf 'int f() { return 0; }\n' >clean.cpp
printf 'int f() { return undeclared; }\n' >broken.cpp
said=$("$launcher" "$compiler" -Wall -c warns.cpp -o unit.o 2>&1) || fail "a compile that warns failed"
grep -q 'warning:' <<<"$said" || fail "the warning was not shown: $said"
grep -q 'unused' unit.o.warnings 2>/dev/null || fail "no note of the warning beside the object"
"$launcher" "$compiler" -Wall -c clean.cpp -o unit.o 2>/dev/null || fail "a clean compile failed"
[ ! -e unit.o.warnings ] || fail "the note stayed after the object compiled clean"
"$launcher" "$compiler" -Wall -c warns.cpp -o unit.o 2>/dev/null
if "$launcher" "$compiler" -Wall -c broken.cpp -o unit.o 2>/dev/null; then fail "a broken compile succeeded"; fi
[ ! -e unit.o.warnings ] || fail "a failed compile left a note"

# A project of its own, built as the suite's builds are, with a launcher of
# the user's own in the environment that says it ran.
mkdir project
cp warns.cpp clean.cpp project/
cat >project/CMakeLists.txt <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(notes LANGUAGES CXX)
include("$source_dir/cmake/BuildTools.cmake")
add_compile_options(-Wall)
add_library(parts STATIC warns.cpp clean.cpp)
CMAKE
cat >users-launcher <<'LAUNCHER'
#!/bin/sh
echo ran >> "$(dirname "$0")/users-launcher.ran"
exec "$@"
LAUNCHER
chmod +x users-launcher
built() {
  CMAKE_CXX_COMPILER_LAUNCHER=$work/users-launcher cmake -S project -B build -G Ninja \
    -DCMAKE_CXX_COMPILER="$compiler" >configure.log 2>&1 && cmake --build build >build.log 2>&1
}
if built; then
  [ -s users-launcher.ran ] || fail "the launcher the environment gave did not run"
  notes=$(find build -name '*.warnings')
  grep -q 'unused' $notes /dev/null 2>/dev/null || fail "a warning under the environment's launcher left no note"
  said=$(bash "$source_dir/tools/warning-notes" build) && fail "warning-notes passed a build that warned"
  grep -q 'unused' <<<"$said" || fail "warning-notes did not say the warning: $said"
  # However the folder is spelled or reached, the note is its object's: it
  # is said and kept, not dropped as stale (each spelling dropped them all).
  ln -s build build-link
  for spelling in build// build/. ./build "$work/build" build-link build-link/; do
    said=$(bash "$source_dir/tools/warning-notes" "$spelling") && fail "warning-notes passed $spelling, which warned"
    grep -q 'unused' <<<"$said" || fail "warning-notes did not say the warning of $spelling: $said"
  done
  said=$(bash "$source_dir/tools/warning-notes" no-such-build 2>&1) && fail "warning-notes passed a folder not there"
  # The warning's source taken out of the build: its note goes with it.
  sed -i 's/ warns.cpp//' project/CMakeLists.txt
  if built; then
    said=$(bash "$source_dir/tools/warning-notes" build) || fail "a note of a source removed failed a later run: $said"
  else
    fail "the project without its warning did not build: $(cat configure.log build.log)"
  fi
else
  fail "the project of its own did not build: $(cat configure.log build.log)"
fi
[ "$failed" -eq 0 ] && echo "warnings noted beside their objects, whatever the launcher, while their objects are built"
exit "$failed"
