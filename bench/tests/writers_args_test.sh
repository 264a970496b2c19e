#!/usr/bin/env bash
# Every writer of the benchmark folder (each program or script named on the
# command line) answers --help with its usage, status 0, and refuses an
# option it does not know, status not 0, whether it stands first, where a
# file's name belongs, or after the names; none of them writes anything in
# its working folder in doing so. A script ends only the processes it
# started, by their ids: one ending processes by name (pkill, killall)
# would end another user's programs of that name too.
#   writers_args_test.sh WRITER...
set -uo pipefail
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for writer in "$@"; do
  name=$(basename "$writer")
  if [[ $writer == *.sh ]] && grep -nE '(^|[^[:alnum:]_-])(pkill|killall)([^[:alnum:]_-]|$)' "$writer" | grep -v '^[0-9]*:[[:space:]]*#'; then
    fail "$name ends processes by name"
  fi
  for args in "--help" "-h" "--bogus" "out.file --bogus" "out.file --help" "words out.file --bogus 1 2 3"; do
    work=$(mktemp -d)
    # shellcheck disable=SC2086 # the arguments are words
    if [[ $writer == *.sh ]]; then
      (cd "$work" && bash "$writer" $args > stdout 2> stderr)
    else
      (cd "$work" && "$writer" $args > stdout 2> stderr)
    fi
    status=$?
    case $args in
      *--help|-h)
        [ "$status" -eq 0 ] || fail "$name $args: status $status"
        grep -q "$name" "$work/stdout" || fail "$name $args: no usage naming it on standard output"
        ;;
      *)
        [ "$status" -ne 0 ] || fail "$name $args: status 0"
        grep -q -- "--bogus" "$work/stderr" || fail "$name $args: the refusal does not name --bogus"
        ;;
    esac
    left=$(cd "$work" && ls -A | grep -v '^stdout$\|^stderr$')
    [ -z "$left" ] || fail "$name $args: wrote $left"
    rm -rf "$work"
  done
done
[ "$failures" -eq 0 ] && echo "$# writers: --help answered, unknown options refused, nothing written"
[ "$failures" -eq 0 ]
