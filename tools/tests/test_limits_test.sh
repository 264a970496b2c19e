#!/usr/bin/env bash
# Every test the build hands CTest has a time limit of its own, at most the
# one the build sets (TORVANE_TEST_TIMEOUT): a test that hangs is ended and
# named long before CI's limit of the whole run, whatever command runs it
# (a plain ctest has no limit of its own).
#   test_limits_test.sh CTEST BUILD_DIR LIMIT
set -euo pipefail
ctest=$1
build=$2
limit=$3
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
"$ctest" --test-dir "$build" --show-only=json-v1 >"$listing"
python3 - "$listing" "$limit" <<'PY'
import json, sys
tests = json.load(open(sys.argv[1]))["tests"]
limit = float(sys.argv[2])
wrong = []
for test in tests:
    given = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
    if not given:
        wrong.append(f"{test['name']}: no time limit of its own")
    elif not 0 < float(given[0]) <= limit:
        wrong.append(f"{test['name']}: a limit of {given[0]} s, not within {limit:g} s")
if not tests:
    wrong.append("no tests listed")
for line in wrong:
    print(line)
print(f"{len(tests)} tests, {len(wrong)} without a limit within {limit:g} s")
sys.exit(1 if wrong else 0)
PY
