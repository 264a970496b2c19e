#!/usr/bin/env bash
# The compiler launcher every build uses keeps an object's warnings beside
# it while the object warns, and shows them: tools/test fails on such a
# note, in place of a -Werror that would give its builds a compile line of
# their own. A compile that fails keeps its status and leaves no note.
#   warning_notes_test.sh LAUNCHER COMPILER
set -uo pipefail
launcher=$1
compiler=$2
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
[ "$failed" -eq 0 ] && echo "warnings noted beside their objects"
exit "$failed"
