#!/usr/bin/env bash
# volt-tool solve against ngspice -b on the same circuits, as whole
# processes timed in alternated pairs (bench/alternate.py):
# - the series_meters example (a 6 V supply with 0.5 ohm inside, its switch
#   open as a student first finds it, 5 and 6.5 ohm in series) and its deck;
# - a ladder of 55 stages, 498 unknowns for volt-tool (written by
#   build/bench/volt_ladder_text), and its deck.
# Before anything is timed, both programs must give each circuit's answer by
# its closed form: the supply's voltage across the open switch, and the
# ladder's supply current.
#   bash bench/volt_tool_vs_ngspice.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
source "$(dirname "$0")/script_args.sh"
cd "$(dirname "$0")/.."
build=${1:-build}
pairs=${2:-40}
tool="$PWD/$build/bin/volt-tool"
ladder_text="$PWD/$build/bench/volt_ladder_text"
example=examples/classic_circuit/series_meters.txt
for program in "$tool" "$ladder_text"; do
  [ -x "$program" ] || { echo "no $program: build volt-tool and volt_ladder_text first" >&2; exit 2; }
done
for program in ngspice python3; do
  command -v "$program" > /dev/null || { echo "$program is needed (apt-get install $program)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/series.cir" <<'DECK'
* series_meters: supply with internal resistance, the open switch, two resistors
V1 1 0 DC 6
R0 1 2 0.5
RS 2 3 1e14
R1 3 4 5
R2 4 0 6.5
.op
.end
DECK
rungs=55
expected=$("$ladder_text" "$work/ladder.txt" "$rungs")
python3 - "$work/ladder.cir" "$rungs" <<'PY'
import sys
path, rungs = sys.argv[1], int(sys.argv[2])
deck = ["* ladder: 12 V with 0.5 ohm inside, series 10 + k % 7, shunts 100 + 3 (k % 11)",
        "V1 top 0 DC 12", "R0 top n0 0.5"]
for k in range(rungs):
    deck.append("RS%d n%d n%d %d" % (k, k, k + 1, 10 + k % 7))
    deck.append("RP%d n%d 0 %d" % (k, k + 1, 100 + 3 * (k % 11)))
open(path, "w").write("\n".join(deck + [".op", ".end"]) + "\n")
# The same netlist printing the supply's current with all its digits, for the check.
check = path.replace(".cir", "_check.cir")
open(check, "w").write("\n".join(deck + [".control", "set numdgt=15", "op", "print i(V1)", ".endc", ".end"]) + "\n")
PY

"$tool" solve "$example" > "$work/volt_series.json"
"$tool" solve "$work/ladder.txt" > "$work/volt_ladder.json"
ngspice -b "$work/series.cir" > "$work/ng_series.txt" 2>&1
# Batch mode ends with 1 when the deck has no .print line; the output is what counts.
ngspice -b "$work/ladder_check.cir" > "$work/ng_ladder.txt" 2>&1 || true
python3 - "$work" "$expected" <<'PY'
import json, re, sys
work, ladder_current = sys.argv[1], float(sys.argv[2])
def parts(name):
    step = json.loads(open(f"{work}/{name}", encoding="utf-8").readline())
    if not step["solved"]:
        sys.exit(f"volt-tool did not solve {name}")
    return {e["name"]: e for e in step["elements"]}
def node(deck, n):
    return float(re.search(r"^\s*v\(" + n + r"\)\s+(\S+)", open(f"{work}/{deck}").read(), re.I | re.M).group(1))
def branch(deck):
    return float(re.search(r"^\s*i\(v1\)\s*=\s*(\S+)", open(f"{work}/{deck}").read(), re.I | re.M).group(1))
series = parts("volt_series.json")
source = next(p for p in parts("volt_ladder.json").values() if p["kind"] == 2)
checks = (("volt-tool's supply current in series_meters", series["电源"]["i"], 6 / (1e14 + 12)),
          ("volt-tool's switch voltage in series_meters", series["开关"]["va"] - series["开关"]["vb"], 6.0),
          ("ngspice's switch voltage in series_meters", node("ng_series.txt", "2") - node("ng_series.txt", "3"), 6.0),
          ("volt-tool's supply current in the ladder", abs(source["i"]), ladder_current),
          ("ngspice's supply current in the ladder", abs(branch("ng_ladder.txt")), ladder_current))
for what, got, want in checks:
    if abs(got - want) > 1e-9 * abs(want):
        sys.exit(f"{what} is {got!r}, not {want!r}")
print("both give the supply's 6 V across the open switch and %.12g A into the ladder" % ladder_current)
PY
echo "series_meters (5 parts):"
python3 bench/alternate.py --runs "$pairs" volt-tool "$tool solve $example" ngspice "ngspice -b $work/series.cir"
echo "ladder of $rungs stages (498 unknowns):"
python3 bench/alternate.py --runs "$pairs" volt-tool "$tool solve $work/ladder.txt" ngspice "ngspice -b $work/ladder.cir"
floor="$PWD/$build/bench/gui_start"
if [ -x "$floor" ]; then
  echo "a program that only starts, linked as volt-tool is (the floor under both ratios):"
  python3 bench/alternate.py --runs "$pairs" gui_start "$floor" ngspice "ngspice -b $work/ladder.cir"
fi
