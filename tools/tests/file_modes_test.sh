#!/usr/bin/env bash
# Every file the repository holds is executable exactly when it is a script
# that says how it runs (its first line "#!"): the docs print scripts as
# commands, which a clone must be able to start as printed, and a data file
# marked executable (a suppression list, a fixture) is one a slip may run.
# A script only ever sourced (bench/script_args.sh) has no "#!" and is not
# executable. Reads the modes git records, which are what a clone gets;
# skipped (77) outside a git checkout.
#   file_modes_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
listing=$(git ls-files -s -z 2>/dev/null | tr '\0' '\n') && [ -n "$listing" ] || {
  echo "not a git checkout: nothing to check"
  exit 77
}
wrong=0
while IFS=$'\t' read -r head path; do
  mode=${head%% *}
  [ "$mode" = 100644 ] || [ "$mode" = 100755 ] || continue  # links and submodules
  [ -f "$path" ] || continue  # removed in the work tree, not yet committed
  first=
  IFS= read -r -N 2 first < "$path" 2>/dev/null  # a builtin: thousands of corpus files
  if [ "$first" = '#!' ]; then script=yes; else script=no; fi
  if [ $script = yes ] && [ "$mode" != 100755 ]; then
    echo "a script not executable: $path (git update-index --chmod=+x)"
    wrong=$((wrong + 1))
  elif [ $script = no ] && [ "$mode" = 100755 ]; then
    echo "executable but no script: $path (git update-index --chmod=-x)"
    wrong=$((wrong + 1))
  fi
done <<<"$listing"
[ "$wrong" -eq 0 ] && echo "every file's mode is as its first line says"
[ "$wrong" -eq 0 ]
