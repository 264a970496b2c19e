#!/usr/bin/env bash
# An install lays the bound example players out as the build has them, each
# one a program every user can start: installed alone into a folder of its
# own, every file the build laid out is there, every player (told by its
# bytes, an ELF program, never by its name) is executable and nothing else
# is, and one of them starts from there, shows its lesson and ends. The
# rule that installs them tells a player by how the build made it: in a
# project of its own, an example whose name has a dot before its extension
# binds a player with a dot in its name, installed as a program beside its
# text, whatever the umask both were made under.
#   install_examples_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1
build=$2
source=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" --component examples >/dev/null

is_program() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ]; }
# Every file under a folder, "P name" for a program and "T name" for the rest.
kinds() {
  (cd "$1" && find . -type f | sort | while IFS= read -r f; do
    if is_program "$f"; then echo "P $f"; else echo "T $f"; fi
  done)
}
built=$(kinds "$build/bin/examples")
installed=$(kinds "$prefix/bin/examples")
if ! grep -q '^P ' <<<"$built"; then
  echo "no bound example players in $build/bin/examples"
  exit 1
fi
if [ "$built" != "$installed" ]; then
  echo "installed examples differ from the built ones:"
  diff <(echo "$built") <(echo "$installed") || true
  exit 1
fi
wrong=$(cd "$prefix/bin/examples" && while read -r kind f; do
  if [ "$kind" = P ] && [ -z "$(find "$f" -perm -0555)" ]; then echo "player not executable by every user: $f"; fi
  if [ "$kind" = T ] && [ -n "$(find "$f" -perm /0111)" ]; then echo "text marked executable: $f"; fi
done <<<"$installed")
if [ -n "$wrong" ]; then
  echo "$wrong"
  exit 1
fi
player=$prefix/bin/examples/light/plane_mirror
status=0
shown=$(QT_QPA_PLATFORM=offscreen TORVANE_QUIT_AFTER_MS=100 TORVANE_REPORT_WINDOW=1 "$player" 2>&1) || status=$?
if [ "$status" -ne 0 ] || ! grep -q '^rays: [1-9]' <<<"$shown"; then
  echo "the installed $player did not show its lesson (exit $status):"
  echo "$shown"
  exit 1
fi

# The install rule itself, on examples named as the build's never are; a
# stand-in tool binds a copy of itself.
project=$prefix/project
mkdir -p "$project/examples/demo"
printf 'a text\n' >"$project/examples/demo/v1.2.txt"
printf 'a text\n' >"$project/examples/demo/plain.txt"
printf '#!/bin/sh\n# bind TEXT OUT\ncp "$0" "$3"\n' >"$project/stand_in_tool"
chmod 755 "$project/stand_in_tool"
cat >"$project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(bind_examples NONE)
add_executable(stand-in IMPORTED)
set_target_properties(stand-in PROPERTIES IMPORTED_LOCATION \${PROJECT_SOURCE_DIR}/stand_in_tool)
include($source/cmake/BindExamples.cmake)
torvane_bind_examples(demo_examples demo *.txt stand-in stand-in)
CMAKE
if ! (umask 077 && "$cmake" -S "$project" -B "$project/build" >/dev/null && "$cmake" --build "$project/build" >/dev/null &&
      "$cmake" --install "$project/build" --prefix "$project/installed" --component examples >/dev/null); then
  echo "the stand-in project's examples were not bound and installed"
  exit 1
fi
laid_out=$(cd "$project/installed/bin/examples/demo" && find . -type f -printf '%f %m\n' | sort)
expected=$'plain 755\nplain.txt 644\nv1.2 755\nv1.2.txt 644'
if [ "$laid_out" != "$expected" ]; then
  echo "the stand-in examples were installed as:"
  echo "$laid_out"
  echo "where a player is a program every user can start beside its text:"
  echo "$expected"
  exit 1
fi
echo "$(grep -c '^P ' <<<"$installed") example players installed executable; $player ran"
