#!/usr/bin/env bash
# The README and docs/ are a reference read in a browser and a terminal: a
# paragraph stays a paragraph (no line past 1,000 characters), and what
# holds is said there while its history stays in git (no commit ids). The
# checker first proves itself on a file of its own making, so a check that
# sees nothing cannot pass unseen.
#   doc_lines_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints FILE:LINE: and why, for each line that breaks a rule; status 1 if any.
check() {
  # Characters, not bytes: each UTF-8 continuation byte is left out of the count.
  LC_ALL=C awk '
    {
      chars = $0; gsub(/[\200-\277]/, "", chars)
      if (length(chars) > 1000) {
        printf "%s:%d: a line of %d characters (at most 1000)\n", FILENAME, FNR, length(chars); bad = 1
      }
      # A commit id: a lowercase word of 7 to 40 hex digits mixing digits
      # and letters, of at least four distinct characters (a plain count, a
      # word or a bound such as 7fffffffffffffff is none).
      n = split($0, words, /[^0-9A-Za-z_]+/)
      for (i = 1; i <= n; i++) {
        word = words[i]
        if (length(word) < 7 || length(word) > 40 || word ~ /[^0-9a-f]/) continue
        if (word !~ /[0-9]/ || word !~ /[a-f]/) continue
        distinct = 0
        split("", seen)
        for (c = 1; c <= length(word); c++) {
          ch = substr(word, c, 1)
          if (!(ch in seen)) { seen[ch] = 1; distinct++ }
        }
        if (distinct >= 4) {
          printf "%s:%d: a commit id (%s)\n", FILENAME, FNR, word; bad = 1
        }
      }
    }
    END { exit bad }' "$@"
}

failed=0
long=$(head -c 1001 /dev/zero | tr '\0' 'x')
printf '# A page\n\n%s\n' "$long" >"$work/long.md"
# 1,000 characters of 3,000 bytes is no long line.
chinese=$(for _ in $(seq 100); do printf '一二三四五六七八九十'; done)
printf 'Fixed in `686aa062`, and in 5db56023.\nMeasured at 977651d5.\n' >"$work/ids.md"
printf 'A chunk of `7fffffffffffffff` bytes, 513188339 bytes, SHA-256, CLSID 46065AA7, deadbeef.\n%s\n' \
  "$chinese" >"$work/clean.md"
said=$(check "$work/long.md") && { echo "a line of 1001 characters was not found"; failed=1; }
grep -q 'long.md:3: a line of 1001' <<<"$said" || { echo "the long line was not named: $said"; failed=1; }
said=$(check "$work/ids.md") && { echo "commit ids were not found"; failed=1; }
[ "$(grep -c 'a commit id' <<<"$said")" = 3 ] || { echo "not every commit id was named: $said"; failed=1; }
said=$(check "$work/clean.md") || { echo "a clean page was refused: $said"; failed=1; }
[ "$failed" = 0 ] || exit 1

cd "$source_dir" || exit 1
pages=(README.md docs/*.md)
[ -e "${pages[1]}" ] || { echo "no pages under docs/"; exit 1; }
check "${pages[@]}"
