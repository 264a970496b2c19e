#!/usr/bin/env bash
# circuit-tool against ngspice as whole processes on the same circuit: a
# cell (12 V, 0.5 Ω) feeding a ladder of 55 stages, each a series resistor
# and a shunt to the return rail, with three wires per stage — 498 unknowns
# for circuit-tool. Writes the circuit both as an experiment text and as an
# ngspice deck (.op), checks that both give the cell's current, then times
# `circuit-tool solve FILE` against `ngspice -b DECK` in alternated pairs
# (bench/alternate.py) and prints the ratio with the load it was taken at,
# then the same for a program that only starts, linked as the tool is.
#   bench/circuit_tool_vs_ngspice.sh [BUILD_DIR]   (default: build)
set -euo pipefail
source "$(dirname "$0")/script_args.sh"
cd "$(dirname "$0")/.."
build=${1:-build}
tool="$PWD/$build/bin/circuit-tool"
[ -x "$tool" ] || { echo "no $tool: build circuit-tool first" >&2; exit 2; }
for program in ngspice python3; do
  command -v "$program" > /dev/null || { echo "$program is needed (apt-get install $program)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT && echo "files in $work"

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
stages = 55
lines = ["Torvane--电学", "5.00", "Quillmark", "电路器件"]
records = []

def component(name, kind, values, x, y):
    r = [name, str(x), str(y), "0", "0", str(kind), "0", "1"] + values + ["2", "0", "0"]
    records.append(r + ["0"] * 47)

def wire(a, ta, b, tb):
    records.append(["导线", "", a, b, str(ta), str(tb), "0", "0", "0", "2", "2", "0", "0", "10", "10"] + ["0"] * 50)

series = lambda k: 100.0 + k
shunt = lambda k: 1000.0 + 3 * k
component("电池1", 1, ["0.5", "-12"], 20, 20)
deck = ["ladder", "V1 top 0 DC 12", "Rcell top n0 0.5"]
for k in range(stages):
    component("串联%d" % k, 8, ["%g" % series(k)], 60 + 40 * k, 20)
    component("并联%d" % k, 8, ["%g" % shunt(k)], 60 + 40 * k, 120)
    wire("电池1" if k == 0 else "串联%d" % (k - 1), 1 if k == 0 else 2, "串联%d" % k, 1)
    wire("串联%d" % k, 2, "并联%d" % k, 1)
    wire("电池1" if k == 0 else "并联%d" % (k - 1), 2, "并联%d" % k, 2)
    deck.append("Rs%d n%d n%d %g" % (k, k, k + 1, series(k)))
    deck.append("Rp%d n%d 0 %g" % (k, k + 1, shunt(k)))
lines.append(str(len(records)))
for r in records:
    lines += r
lines += ["自定义变量", "0", "注释文本", "0", "曲线", "0"]
with open(work + "/ladder.ele", "wb") as f:
    f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))
deck += [".op", ".print dc i(V1)", ".end"]
with open(work + "/ladder.cir", "w") as f:
    f.write("\n".join(deck) + "\n")
# The cell's current, folded from the far end of the ladder.
beyond = None
for k in reversed(range(stages)):
    parallel = shunt(k) if beyond is None else 1 / (1 / shunt(k) + 1 / beyond)
    beyond = series(k) + parallel
with open(work + "/expected", "w") as f:
    f.write("%.12g\n" % (12 / (0.5 + beyond)))
PY

expected=$(cat "$work/expected")
tool_current=$("$tool" solve "$work/ladder.ele" | python3 -c '
import json, sys
line = json.loads(sys.stdin.readline())
assert line["ok"], "the circuit was not solved"
print(abs(line["joints"]["电池1"]["I"]))')
spice_current=$(ngspice -b "$work/ladder.cir" 2>/dev/null | awk 'tolower($1) == "v1#branch" {print ($2 < 0 ? -$2 : $2)}' | head -1)
python3 - "$expected" "$tool_current" "$spice_current" <<'PY'
import sys
expected, tool, spice = (float(v) for v in sys.argv[1:])
for who, got in (("circuit-tool", tool), ("ngspice", spice)):
    if abs(got - expected) > 1e-6 * expected:
        sys.exit("%s gives %.9g A through the cell, expected %.9g A" % (who, got, expected))
print("both give %.9g A through the cell" % expected)
PY

python3 bench/alternate.py --runs "${RUNS:-40}" circuit-tool "$tool solve $work/ladder.ele" \
  ngspice "ngspice -b $work/ladder.cir"
# The floor under it on this machine: a program that only starts, linked as
# the tool is. What circuit-tool's ratio has above this one is our work.
floor="$PWD/$build/bench/gui_start"
if [ -x "$floor" ]; then
  echo "a program that only starts, linked as circuit-tool is:"
  python3 bench/alternate.py --runs "${RUNS:-40}" gui_start "$floor" ngspice "ngspice -b $work/ladder.cir"
fi
