#!/usr/bin/env bash
# What opening a lesson holds at its peak, in each way a lesson is opened:
# `torvane-tool info`, `render` and `resave`, and Torvane's window (offscreen,
# quitting 1.5 s after it starts), each its peak resident memory, CPU time
# (user and system) and wall time from /usr/bin/time -v. The lessons
# (bench's picture_document writes them):
#   stray     a 640 x 480 background followed by 250 MB of stray bytes
#   comments  a progressive 2000 x 1500 background carrying 240 MiB of comment
#             segments
#   bounds    both picture bounds at once: a 6.6 MP photo on a ball beside a
#             progressive 32.8 MP full-colour background
#   largest   the same followed by stray bytes up to the largest file an
#             experiment may be (513 MB; `resave` is refused, the ball's photo
#             being stored as its bitmap)
#   photos    an ordinary photo lesson: a 12 MP photo on a ball, a 20 MP one as
#             the background, both progressive
# In the first two and the largest, nearly all of the file is one picture's
# bytes: what they hold is the file's bytes once and what drawing takes
# besides.
#   bench/open_memory.sh [BUILD_DIR]   (default: build)
set -euo pipefail
source "$(dirname "$0")/script_args.sh"
cd "$(dirname "$0")/.."
build=${1:-build}
for program in "$build/bin/torvane-tool" "$build/bin/Torvane" "$build/bench/picture_document" /usr/bin/time; do
  [ -x "$program" ] || { echo "no $program: build it first (apt-get install time for /usr/bin/time)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

writer="$build/bench/picture_document"
"$writer" "$work/stray.exp" --background baseline 640 480 --stray 250000000 2> /dev/null
"$writer" "$work/comments.exp" --background progressive 2000 1500 --comments $((240 << 20)) 2> /dev/null
bounds=(--ball progressive 3150 2100 --background progressive444 7000 4686)
"$writer" "$work/bounds.exp" "${bounds[@]}" 2> /dev/null
"$writer" "$work/largest.exp" "${bounds[@]}" --stray 498000000 2> /dev/null
"$writer" "$work/photos.exp" --ball progressive 4032 3024 --background progressive 5472 3648 2> /dev/null

printf "%-9s %-7s %9s %9s %8s %10s\n" lesson command file peak cpu wall
for lesson in stray comments bounds largest photos; do
  file="$work/$lesson.exp"
  for command in info render resave window; do
    case $command in
      info) run=("$build/bin/torvane-tool" info "$file") ;;
      render) run=("$build/bin/torvane-tool" render "$file" "$work/out.png") ;;
      resave) run=("$build/bin/torvane-tool" resave "$file" "$work/out.exp") ;;
      # Closed once it has shown the lesson (or said why not), however long that takes.
      window) run=(env TORVANE_QUIT_AFTER_SHOWN_MS=0 TORVANE_QUIT_AFTER_MS=600000 QT_QPA_PLATFORM=offscreen
        "$build/bin/Torvane" "$file") ;;
    esac
    status=ok
    /usr/bin/time -v "${run[@]}" > /dev/null 2> "$work/time" || status=refused
    [ "$status" = ok ] || [ "$lesson/$command" = largest/resave ] || { cat "$work/time" >&2; exit 1; }
    peak=$(awk -F': ' '/Maximum resident/ {print $2}' "$work/time")
    cpu=$(awk -F': ' '/(User|System) time/ {t += $2} END {print t}' "$work/time")
    wall=$(awk -F': ' '/Elapsed \(wall/ {print $2}' "$work/time")
    printf "%-9s %-7s %7.0f MB %6.0f MB %6.2f s %10s\n" "$lesson" "$command" "$(stat -c %s "$file" | awk '{print $1 / 1e6}')" \
      "$(awk -v k="$peak" 'BEGIN {print k * 1024 / 1e6}')" "$cpu" "$wall$([ "$status" = ok ] || echo " (refused)")"
  done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
