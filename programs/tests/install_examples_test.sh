#!/usr/bin/env bash
# An install lays the bound example players out as the build has them, each
# one a program every user can start: installed alone into a folder of its
# own, every player is executable (its text beside it is not), and one of
# them starts from there, shows its lesson and ends.
#   install_examples_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" --component examples >/dev/null
# A bound player has no extension; its text and the mechanics lessons do.
players() { (cd "$1" && find . -type f ! -name '*.*' | sort); }
built=$(players "$build/bin/examples")
installed=$(players "$prefix/bin/examples")
if [ -z "$built" ]; then
  echo "no bound example players in $build/bin/examples"
  exit 1
fi
if [ "$built" != "$installed" ]; then
  echo "installed players differ from the built ones:"
  diff <(echo "$built") <(echo "$installed") || true
  exit 1
fi
not_runnable=$(cd "$prefix/bin/examples" && find . -type f ! -name '*.*' ! -perm -0555)
if [ -n "$not_runnable" ]; then
  echo "installed players not executable by every user:"
  echo "$not_runnable"
  exit 1
fi
executable_texts=$(cd "$prefix/bin/examples" && find . -type f -name '*.*' -perm /0111)
if [ -n "$executable_texts" ]; then
  echo "installed texts marked executable:"
  echo "$executable_texts"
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
echo "$(echo "$installed" | wc -l) example players installed executable; $player ran"
