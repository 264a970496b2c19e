#!/usr/bin/env bash
# What each host that carries a lesson onward holds at its peak: `torvane-tool
# compile` and `courseware`, the compiled player started (offscreen, closing
# 1.5 s after it starts) and TorvaneWeb opening the courseware's page from
# disk (the same), each its peak resident memory (/usr/bin/time -v's KiB in
# MB, as open_memory.sh and the README count them), CPU time (user and
# system) and wall time. With xdotool and xvfb-run at hand (WINDOW=0 leaves
# them out), Torvane's own 编译成可执行文件 and 生成网络课件 are measured
# too, driven through the window as a teacher would: the window is ended once
# the box that says its output is written (or refused) is up. The lessons
# (bench's picture_document writes them), nearly all of each
# file one picture's bytes:
#   stray     a 640 x 480 background followed by 250 MB of stray bytes
#   largest   a 6.6 MP photo on a ball beside a progressive 32.8 MP
#             full-colour background, followed by stray bytes up to the
#             largest file an experiment may be (513 MB)
# Each output is checked: the compiled player is the template, the lesson's
# length and the lesson's bytes as `resave` writes them; the courseware
# begins with those bytes; the window's outputs are as long as the tool's.
# A lesson the tools refuse to write is played from a player and a courseware
# packed of its bytes as they stand (pack, below).
#   bench/host_memory.sh [BUILD_DIR] [LESSON...]   (default: build; stray largest)
set -euo pipefail
source "$(dirname "$0")/script_args.sh"
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
lessons=("$@")
[ ${#lessons[@]} -gt 0 ] || lessons=(stray largest)
for program in "$build/bin/torvane-tool" "$build/bin/Torvane" "$build/bin/TorvaneWeb" "$build/bin/res/builder.dat" \
  "$build/bench/picture_document" /usr/bin/time; do
  [ -x "$program" ] || { echo "no $program: build it first (apt-get install time for /usr/bin/time)" >&2; exit 2; }
done
window=no
if [ "${WINDOW:-1}" = 1 ] && command -v xdotool > /dev/null && command -v xvfb-run > /dev/null; then window=yes; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

writer="$build/bench/picture_document"
for lesson in "${lessons[@]}"; do
  case $lesson in
    stray) "$writer" "$work/stray.exp" --background baseline 640 480 --stray 250000000 2> /dev/null ;;
    largest)
      "$writer" "$work/largest.exp" --ball progressive 3150 2100 --background progressive444 7000 4686 \
        --stray 498000000 2> /dev/null ;;
    *) echo "no lesson $lesson (stray, largest)" >&2; exit 2 ;;
  esac
done

# The row of a /usr/bin/time -v report.
row() {
  awk -v lesson="$1" -v host="$2" -F': ' '
    /Maximum resident/ {peak = $2 * 1024 / 1e6}
    /(User|System) time/ {cpu += $2}
    /Elapsed \(wall/ {wall = $2}
    END {printf "%-8s %-20s %6.0f MB %7.2f s %9s\n", lesson, host, peak, cpu, wall}' "$3"
}

# Runs the rest of the line under /usr/bin/time -v and prints its row, with
# the first line of what it said when it failed (a refusal).
measure() {
  local lesson=$1 host=$2 status=0
  shift 2
  /usr/bin/time -v -o "$work/time" "$@" > "$work/out" 2>&1 || status=$?
  row "$lesson" "$host" "$work/time"
  [ $status = 0 ] || echo "         (refused: $(head -1 "$work/out"))"
  return $status
}

# A compiled player and a courseware of the lesson's bytes as they stand, for
# a lesson the tools refuse to write (the largest: its ball's photo would be
# stored as a bitmap): the template, the lesson's length, the lesson, no
# sounds, the eight options, the timer mode and the template's length; the
# lesson, no sounds and the panel flag, beside the page of another lesson.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
pack() {
  local lesson=$1 template=$build/bin/res/builder.dat
  {
    cat "$template"
    le32 "$(stat -c %s "$lesson")"
    cat "$lesson"
    for n in 0 0 1 1 1 1 1 1 1 1 "$(stat -c %s "$template")"; do le32 "$n"; done
  } > "$work/player"
  chmod +x "$work/player"
  "$build/bin/torvane-tool" courseware examples/free_fall.exp "$work/lesson.nxp" > /dev/null
  { cat "$lesson"; le32 0; le32 0; } > "$work/lesson.nxp"
}

# The window's commands: Torvane under an X server of its own, the menu and
# the dialogs' 确定 clicked where they stand, the output's name typed into
# the save dialog.
cat > "$work/drive.sh" << 'DRIVE'
#!/usr/bin/env bash
set -u
time_report=$1 torvane=$2 file=$3 command=$4 out=$5
/usr/bin/time -v -o "$time_report" env TORVANE_QUIT_AFTER_MS=600000 "$torvane" "$file" > /dev/null 2>&1 &
timer=$!
shown() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1; }
wait_for() {
  for _ in $(seq 1 1500); do [ -n "$(shown "$1")" ] && return 0; sleep 0.2; done
  echo "no window $1" >&2
  return 1
}
wait_for Torvane && sleep 1
xdotool mousemove 20 8 click 1 && sleep 0.5
if [ "$command" = compile ]; then
  xdotool mousemove 70 166 click 1 && wait_for 编译设置 && sleep 0.5
  xdotool mousemove --window "$(shown 编译设置)" 162 233 click 1 && wait_for 编译程序保存
else
  xdotool mousemove 70 188 click 1 && wait_for 网络课件设置 && sleep 0.5
  xdotool mousemove --window "$(shown 网络课件设置)" 262 273 click 1 && wait_for 保存网络课件
fi
sleep 0.5
xdotool type --delay 5 "$out" && xdotool key Return
wait_for 提示
kill -TERM "$(pgrep -P $timer)"
wait $timer || true
DRIVE
chmod +x "$work/drive.sh"
window_command() {
  local lesson=$1 host=$2
  shift 2
  xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive.sh" "$work/time" "$build/bin/Torvane" "$@"
  row "$lesson" "$host" "$work/time"
}

# The window lays a lesson out as it opens it (docs/players.md): what it
# writes differs from the tool's in a few fields, not in length.
same_length() {
  [ "$(stat -c %s "$1")" = "$(stat -c %s "$2" 2> /dev/null)" ] || { echo "the window wrote no $(basename "$1")" >&2; exit 1; }
}

printf "%-8s %-20s %10s %9s %9s\n" lesson host peak cpu wall
for lesson in "${lessons[@]}"; do
  file="$work/$lesson.exp"
  "$build/bin/torvane-tool" resave "$file" "$work/resaved.exp" > /dev/null 2>&1 || true
  written=yes
  measure "$lesson" compile "$build/bin/torvane-tool" compile "$file" "$work/player" || written=no
  measure "$lesson" courseware "$build/bin/torvane-tool" courseware "$file" "$work/lesson.nxp" || written=no
  if [ $written = yes ]; then
    template=$(stat -c %s "$build/bin/res/builder.dat")
    lesson_bytes=$(stat -c %s "$work/resaved.exp")
    cmp -s -n "$template" "$work/player" "$build/bin/res/builder.dat" || { echo "compile: not the template" >&2; exit 1; }
    cmp -s -i "$((template + 4)):0" -n "$lesson_bytes" "$work/player" "$work/resaved.exp" ||
      { echo "compile: not the lesson" >&2; exit 1; }
    cmp -s -n "$lesson_bytes" "$work/lesson.nxp" "$work/resaved.exp" || { echo "courseware: not the lesson" >&2; exit 1; }
    cp "$work/player" "$work/tool-player"
    cp "$work/lesson.nxp" "$work/tool.nxp"
  else
    echo "         (the player and the courseware below carry the lesson's bytes as they stand)"
    pack "$file"
  fi
  # Each closes once it has shown what it opened, however long that takes.
  shown=(TORVANE_QUIT_AFTER_SHOWN_MS=0 TORVANE_QUIT_AFTER_MS=600000 QT_QPA_PLATFORM=offscreen)
  measure "$lesson" player env "${shown[@]}" "$work/player"
  measure "$lesson" "web from disk" env "${shown[@]}" \
    "$build/bin/TorvaneWeb" "$work/lesson.htm"
  if [ $window = yes ]; then
    window_command "$lesson" "window's compile" "$file" compile "$work/window-player"
    [ $written = no ] || same_length "$work/tool-player" "$work/window-player"
    window_command "$lesson" "window's courseware" "$file" courseware "$work/window.nxp"
    [ $written = no ] || same_length "$work/tool.nxp" "$work/window.nxp"
  fi
  rm -f "$work"/player "$work"/*-player "$work"/*.nxp "$work"/*.htm "$work/resaved.exp"
done
[ $window = yes ] || echo "(no xdotool or xvfb-run: the window's 编译 and 生成网络课件 are not measured)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
