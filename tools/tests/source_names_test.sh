#!/usr/bin/env bash
# A clone's programs name its sources by their place in the tree
# (./platform/io/files.cpp), never by a folder of the machine: a clone built
# from another clone's compiler cache entries would otherwise name that
# clone's files in a failing test's line, an assertion or a backtrace, and
# its debug information would point into a folder that may be gone.
#   source_names_test.sh SOURCE_DIR BUILD_DIR PROGRAM...
set -uo pipefail
source=$1
build=$2
shift 2
# The tree's own folders, as a compiled path names them.
folders='(platform|mechanics|optics|classic|shells|thermal|circuit|programs|bench|fuzz)'
wrong=0
for program in "$@"; do
  named=$(strings -a "$program" | grep -E "^/.*/$folders/[^ ]*\.(cpp|h|inc)$" |
    grep -v -F "$build/" | sort -u)
  if [ -n "$named" ]; then
    echo "$program names sources by a folder of the machine ($(wc -l <<<"$named") paths), e.g.:"
    head -n 5 <<<"$named"
    wrong=1
  fi
  if strings -a "$program" | grep -q -F "$source/"; then
    echo "$program names the clone's own folder $source"
    wrong=1
  fi
done
[ "$wrong" -eq 0 ] && echo "$# programs name their sources by their place in the tree"
exit "$wrong"
