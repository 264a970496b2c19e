#!/usr/bin/env bash
# What TorvaneWeb holds at its peak on the pages the README's web limits
# name, and what each page showed: TorvaneWeb under an X server of its own
# (xvfb-run), its peak resident memory (/usr/bin/time -v's KiB in MB, as
# open_memory.sh and host_memory.sh count them), what it holds settled,
# SETTLE seconds (default 10) after its page's objects were made and the
# coursewares they name read from disk or downloaded (however long that
# takes on a loaded machine; a page still reading or downloading after
# WAIT seconds, default 600, is given up), and the CPU time it took; then
# it reports what its objects show (TORVANE_REPORT_WINDOW: each object's
# scene, 1 when its courseware is shown) and closes, or is ended (by its
# process id, never by name: another user's viewer is not ours) when a box
# keeps it. A case that made no object, that was given up before its
# coursewares came, or whose peak was not measured is said so, and the
# script fails at its end. A box it puts up (a refusal) is answered with Return as it comes, as a user
# would, and counted; with SHOTS set to a folder, the screen a second
# before the report is saved there as CASE.png (the status lines of the
# objects on screen say why one shows nothing). The pages are built here, of
# lessons bench's picture_document writes and `torvane-tool courseware`
# exports, served from disk or by bench's web_server, each page of several
# objects the exported page's object repeated:
#   bitmaps-disk    ten lessons, each of a ball carrying a 20 MP bitmap (a
#                   24-bit BMP of 5472 x 3648, 60 MB, each of its own
#                   colour; a background is stored as JPEG), from disk
#   bitmaps-http    the same over HTTP
#   bitmaps-302     the same, each object naming a 302 to its lesson
#   bitmaps-gzip    the same, each lesson sent compressed (Content-Encoding:
#                   gzip)
#   photos-disk     ten lessons, each of a 20 MP camera photo as background
#                   (a 5472 x 3648 JPEG, each its own), from disk
#   small-endless   a small lesson between two 302s, each to an endless reply
#   ten-endless     ten objects, each a 302 to an endless reply of its own
#   ten-chunk       ten objects, each a 302 to a reply of one chunk announced
#                   as 7fffffffffffffff bytes and sent without end
#   phone-endless   five lessons of a 12 MP phone photo on a ball (stored as
#                   its 36 MB bitmap) over a 12 MP JPEG background, each its
#                   own, an endless reply in the middle of them
#   one-endless     a page of one object whose courseware's reply is endless
#   head302         a typed courseware address answered by a 302 whose
#                   fields never end
#   chunk-typed     a typed courseware address answered by one chunk
#                   announced as 7fffffffffffffff bytes, sent without end
#   chunk-302       the same behind a 302
#   short-endless   a typed short link (a 302) to an endless reply
#   padded-disk     a lesson whose 640 x 480 background photo is followed by
#                   470 MB of stray bytes, then a small lesson, from disk
#   padded-http     the same over HTTP
#   first-disk      a lesson whose 640 x 480 background photo is followed by
#                   FIRST_STRAY stray bytes (default 240000000: a 240 MB
#                   courseware), then a small lesson, from disk
#   first-http      the same over HTTP
#   ten-small       ten objects of ten small lessons, from disk (what the
#                   controls hold themselves, against one-small)
#   one-small       one object of a small lesson, from disk
# Each server answers without end as fast as the viewer reads, for a minute.
# HOST=LumoraWeb runs the optics viewer instead, which hosts the same
# objects.
#   bench/page_memory.sh [BUILD_DIR] [CASE...]   (default: build; every case)
set -euo pipefail
source "$(dirname "$0")/script_args.sh"
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
all=(bitmaps-disk bitmaps-http bitmaps-302 bitmaps-gzip photos-disk small-endless ten-endless ten-chunk
  phone-endless one-endless head302 chunk-typed chunk-302 short-endless padded-disk padded-http first-disk first-http
  ten-small one-small)
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=("${all[@]}")
host=${HOST:-TorvaneWeb}
for program in "$build/bin/torvane-tool" "$build/bin/$host" "$build/bench/picture_document" \
  "$build/bench/web_server" /usr/bin/time; do
  [ -x "$program" ] || { echo "no $program: build it first (apt-get install time for /usr/bin/time)" >&2; exit 2; }
done
for program in xvfb-run xdotool gzip; do
  command -v $program > /dev/null || { echo "no $program" >&2; exit 2; }
done
settle=${SETTLE:-10}
wait_most=${WAIT:-600}
failed=
work=$(mktemp -d)
server=
trap '[ -z "$server" ] || kill "$server" 2> /dev/null; rm -rf "$work"' EXIT
site=$work/site
mkdir -p "$site"

le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
le16() { printf "$(printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)))"; }
# A 24-bit BMP of W x H pixels (W a multiple of 4), every byte VALUE (0-255).
bmp() {
  local out=$1 w=$2 h=$3 value=$4 pixels=$(($2 * $3 * 3))
  {
    printf 'BM'
    le32 $((54 + pixels)); le32 0; le32 54
    le32 40; le32 "$w"; le32 "$h"; le16 1; le16 24; le32 0; le32 "$pixels"; le32 2835; le32 2835; le32 0; le32 0
    head -c "$pixels" /dev/zero | tr '\000' "\\$(printf '%03o' "$value")"
  } > "$out"
}

# Exports a lesson as NAME.nxp (and its page NAME.htm) in the site.
export_lesson() {
  "$build/bin/torvane-tool" courseware "$1" "$site/$2.nxp" > /dev/null
  rm -f "$1"
}

# A page of the exported page's object, once for each name given, in order.
page() {
  local out=$1 template=$site/small.htm
  shift
  {
    sed -n '1,/^<OBJECT/p' "$template" | sed '$d'
    local i=1
    for name in "$@"; do
      sed -n '/^<OBJECT/,/^<\/script>/p' "$template" |
        sed -e "s|kvot1|kvot$i|g" -e "s|filename=\"small.nxp\"|filename=\"$name\"|"
      i=$((i + 1))
    done
    sed -n '/^<\/script>/,$p' "$template" | sed 1d
  } > "$out"
}

small_made=no bitmaps_made=no photos_made=no phones_made=no padded_made=no first_made=no
make_small() {
  [ $small_made = yes ] && return
  cp examples/free_fall.exp "$work/small.exp"
  export_lesson "$work/small.exp" small
  small_made=yes
}
make_bitmaps() {
  [ $bitmaps_made = yes ] && return
  for i in 0 1 2 3 4 5 6 7 8 9; do
    bmp "$work/bitmap.bmp" 5472 3648 $((40 + 20 * i))
    "$build/bench/picture_document" "$work/lesson.exp" --ball "$work/bitmap.bmp" 5472 3648 2> /dev/null
    export_lesson "$work/lesson.exp" "bitmap$i"
    gzip -1 -c "$site/bitmap$i.nxp" > "$work/bitmap$i.nxp.gz"
  done
  rm -f "$work/bitmap.bmp"
  bitmaps_made=yes
}
make_photos() {
  [ $photos_made = yes ] && return
  # Each photo its own: the generated photo followed by i stray bytes.
  for i in 0 1 2 3 4 5 6 7 8 9; do
    "$build/bench/picture_document" "$work/lesson.exp" --background baseline 5472 3648 --stray $((i + 1)) 2> /dev/null
    export_lesson "$work/lesson.exp" "photo$i"
  done
  photos_made=yes
}
make_phones() {
  [ $phones_made = yes ] && return
  for i in 0 1 2 3 4; do
    bmp "$work/phone.bmp" 4032 3024 $((60 + 30 * i))
    "$build/bench/picture_document" "$work/lesson.exp" --ball "$work/phone.bmp" 4032 3024 \
      --background baseline 4000 3000 --stray $((i + 1)) 2> /dev/null
    export_lesson "$work/lesson.exp" "phone$i"
  done
  rm -f "$work/phone.bmp"
  phones_made=yes
}

make_padded() {
  [ $padded_made = yes ] && return
  "$build/bench/picture_document" "$work/lesson.exp" --background baseline 640 480 --stray 470000000 2> /dev/null
  export_lesson "$work/lesson.exp" padded
  padded_made=yes
}

make_first() {
  [ $first_made = yes ] && return
  "$build/bench/picture_document" "$work/lesson.exp" --background baseline 640 480 --stray "${FIRST_STRAY:-240000000}" \
    2> /dev/null
  export_lesson "$work/lesson.exp" first
  first_made=yes
}

# Starts web_server on the site with these options; sets $url.
serve() {
  "$build/bench/web_server" "$site" "$@" > "$work/url" &
  server=$!
  for _ in $(seq 1 100); do [ -s "$work/url" ] && break; sleep 0.1; done
  url=$(cat "$work/url")
  [ -n "$url" ] || { echo "web_server did not start" >&2; exit 1; }
}
stop_serving() {
  kill "$server" 2> /dev/null || true
  wait "$server" 2> /dev/null || true
  server=
}

# The viewer on a page or address, under an X server of its own: its peak
# (time -v), its resident memory in the last sample before it closed, what
# it reported and how many boxes were answered.
cat > "$work/drive.sh" << 'DRIVE'
#!/usr/bin/env bash
set -u
web=$1 target=$2 settle=$3 wait_most=$4 out=$5 shot=${6:-}
title=$(basename "$web")
# Closed SETTLE seconds after its objects were made and their coursewares
# came; at the latest WAIT seconds after that (a page that never settles).
env TORVANE_QUIT_AFTER_SHOWN_MS=$((settle * 1000)) TORVANE_QUIT_AFTER_MS=$(((settle + wait_most) * 1000)) \
  TORVANE_REPORT_WINDOW=1 QT_QPA_PLATFORM=xcb \
  /usr/bin/time -v -o "$out.time" "$web" "$target" > "$out.report" 2> /dev/null &
timer=$!
boxes=0 rss=0 answered= main= made= reported= start=$(date +%s.%N)
while kill -0 $timer 2> /dev/null; do
  # The viewer is time's child.
  pid=$(pgrep -P $timer | head -1)
  now_s=$(date +%s.%N)
  # When its objects were made and their coursewares came, and whether its
  # report is out.
  [ -n "$made" ] || ! grep -q '^page: objects made' "$out.report" 2> /dev/null || made=$now_s
  [ -n "$reported" ] || ! grep -Eq '^(mechanics|optics): ' "$out.report" 2> /dev/null || reported=$now_s
  # What it holds settled: the last sample before its report.
  if [ -n "$pid" ] && [ -z "$reported" ]; then
    now=$(awk '/^VmRSS/ {print $2}' /proc/$pid/status 2> /dev/null)
    [ -z "$now" ] || rss=$now
  fi
  # The main window, shown before the page is read, is the first; a box
  # still up a round after its answer is not counted again.
  [ -n "$main" ] || main=$(xdotool search --onlyvisible --name "^$title" 2> /dev/null | sort -n | head -1)
  last=$answered answered=
  for window in $(xdotool search --onlyvisible --name "^(提示|warning|$title)\$" 2> /dev/null); do
    [ "$window" != "$main" ] || continue
    { xdotool windowfocus "$window" && xdotool key Return; } 2> /dev/null || continue
    answered="$answered $window"
    case " $last " in *" $window "*) ;; *) boxes=$((boxes + 1)) ;; esac
  done
  if [ -n "$shot" ] && [ -n "$made" ] && awk -v s="$made" -v n="$now_s" -v t="$settle" 'BEGIN {exit !(n - s > t - 1)}'; then
    import -window root "$shot" 2> /dev/null
    shot=
  fi
  # The report is out and a box keeps the window, or it never closed.
  if { [ -n "$reported" ] && awk -v s="$reported" -v n="$now_s" 'BEGIN {exit !(n - s > 5)}'; } ||
    awk -v s="$start" -v n="$now_s" -v t="$((settle + wait_most))" 'BEGIN {exit !(n - s > t + 5)}'; then
    [ -z "$pid" ] || kill "$pid" 2> /dev/null
    sleep 2
  fi
  sleep 0.2
done
wait $timer
# The check mode says each box on a line of its own and answers it at once.
boxes=$((boxes + $(awk '/^box: / {n++} END {print n + 0}' "$out.report" 2> /dev/null)))
echo "$rss $boxes" > "$out.end"
DRIVE
chmod +x "$work/drive.sh"

run() {
  local name=$1 target=$2
  rm -f "$work/run.time" "$work/run.report"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive.sh" "$build/bin/$host" "$target" "$settle" "$wait_most" \
    "$work/run" "${SHOTS:+$SHOTS/$name.png}"
  read -r end boxes < "$work/run.end"
  touch "$work/run.time" "$work/run.report"
  # A case that made no object, that was closed before its coursewares
  # came (what it showed was not all of the page), or whose peak time did
  # not give, measured nothing: its line says so and the script fails.
  awk -v name="$name" -v end="$end" -v boxes="$boxes" -F': ' '
    FNR == NR && /Maximum resident/ {peak = $2 * 1024 / 1e6}
    FNR == NR && /(User|System) time \(seconds\)/ {cpu += $2}
    FNR != NR && /^page: objects made$/ {settled = 1}
    FNR != NR && /^(mechanics|optics): / {
      ++n
      split($0, w, " ")
      if (w[1] == "mechanics:" ? w[3] == 1 : w[3] > 1) shown = shown " " n; else refused = refused " " n
    }
    END {
      printf "%-14s %6.0f MB %6.0f MB %6.1f s  ", name, peak, end * 1024 / 1e6, cpu
      if (n == 0) printf "no object made"; else printf "shown:%s  refused:%s", shown == "" ? " none" : shown,
        refused == "" ? " none" : refused
      printf "  boxes: %d%s%s\n", boxes, peak == 0 ? "  (no peak measured)" : "",
        (n > 0 && !settled) ? "  (closed while its coursewares were still coming: nothing settled was measured)" : ""
      exit n == 0 || peak == 0 || !settled
    }' "$work/run.time" "$work/run.report" || failed="$failed $name"
}

printf "%-14s %9s %9s %8s  %s\n" case peak settled cpu "what the page showed (objects in page order)"
endless=(100000 60)  # a megabyte a block, for a minute
for c in "${cases[@]}"; do
  make_small
  # The page's objects, or the address typed; the server's options; from
  # disk or over HTTP.
  objects=() typed='' options=() where=http
  case $c in
    bitmaps-disk | bitmaps-http)
      make_bitmaps
      for i in $(seq 0 9); do objects+=("bitmap$i.nxp"); done
      [ "$c" = bitmaps-http ] || where=disk ;;
    bitmaps-302)
      make_bitmaps
      for i in $(seq 0 9); do objects+=("s/$i") options+=(--redirect "s/$i" 302 "../bitmap$i.nxp"); done ;;
    bitmaps-gzip)
      make_bitmaps
      for i in $(seq 0 9); do objects+=("bitmap$i.nxp") options+=(--gzip "bitmap$i.nxp" "$work/bitmap$i.nxp.gz"); done ;;
    padded-disk | padded-http)
      make_padded
      objects=(padded.nxp small.nxp)
      [ "$c" = padded-http ] || where=disk ;;
    first-disk | first-http)
      make_first
      objects=(first.nxp small.nxp)
      [ "$c" = first-http ] || where=disk ;;
    photos-disk)
      make_photos
      for i in $(seq 0 9); do objects+=("photo$i.nxp"); done
      where=disk ;;
    small-endless)
      objects=(s/a small.nxp s/b)
      options=(--redirect s/a 302 ../endless-a.nxp --redirect s/b 302 ../endless-b.nxp
        --endless endless-a.nxp "${endless[@]}" --endless endless-b.nxp "${endless[@]}") ;;
    ten-endless)
      for i in $(seq 0 9); do
        objects+=("s/$i") options+=(--redirect "s/$i" 302 "../endless$i.nxp" --endless "endless$i.nxp" "${endless[@]}")
      done ;;
    ten-chunk)
      for i in $(seq 0 9); do
        objects+=("s/$i") options+=(--redirect "s/$i" 302 "../chunk$i.nxp" --hostile "chunk$i.nxp" chunk 60)
      done ;;
    phone-endless)
      make_phones
      objects=(phone0.nxp phone1.nxp endless.nxp phone2.nxp phone3.nxp phone4.nxp)
      options=(--endless endless.nxp "${endless[@]}") ;;
    one-endless) objects=(endless.nxp) options=(--endless endless.nxp "${endless[@]}") ;;
    head302) typed=head.nxp options=(--hostile head.nxp head302 60) ;;
    chunk-typed) typed=chunk.nxp options=(--hostile chunk.nxp chunk 60) ;;
    chunk-302) typed=s options=(--hostile chunk.nxp chunk 60 --redirect s 302 chunk.nxp) ;;
    short-endless) typed=s options=(--endless endless.nxp "${endless[@]}" --redirect s 302 endless.nxp) ;;
    ten-small)
      for i in $(seq 0 9); do
        cp "$site/small.nxp" "$site/small$i.nxp"
        objects+=("small$i.nxp")
      done
      where=disk ;;
    one-small) objects=(small.nxp) where=disk ;;
    *) echo "no case $c (${all[*]})" >&2; exit 2 ;;
  esac
  [ -n "$typed" ] || page "$site/page.htm" "${objects[@]}"
  if [ $where = disk ]; then
    run "$c" "$site/page.htm"
  else
    serve "${options[@]}"
    run "$c" "$url${typed:-page.htm}"
    stop_serving
  fi
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$failed" ]; then
  echo "nothing measured for:$failed" >&2
  exit 1
fi
