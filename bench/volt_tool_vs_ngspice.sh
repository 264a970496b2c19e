#!/usr/bin/env bash
# volt-tool solve against ngspice -b on the same circuit, as whole processes:
# the series_meters example (a 6 V supply with 0.5 ohm inside, its switch
# open as a student first finds it, 5 and 6.5 ohm in series) and its deck,
# each run N times; prints the mean CPU (user + system) and wall seconds of
# both and their ratios. Both must first put the supply's voltage across the
# open switch (the model's 1e14 ohm) before they are timed. Run it on a
# quiet machine: the ratio counts more than the times.
#   bash bench/volt_tool_vs_ngspice.sh [BUILD_DIR] [N]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-20}
tool="$build/bin/volt-tool"
example=examples/classic_circuit/series_meters.txt
command -v ngspice >/dev/null || { echo "ngspice is not installed"; exit 1; }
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
# Both must give the open switch the whole supply, and volt-tool the supply's
# current, 6 V over 1e14 ohm, before they are timed.
"$tool" solve "$example" > "$work/volt.json" 2>/dev/null
ngspice -b "$work/series.cir" > "$work/ng.txt" 2>&1
python3 - "$work/volt.json" "$work/ng.txt" <<'PY'
import json, re, sys
step = json.loads(open(sys.argv[1], encoding="utf-8").readline())
if not step["solved"]:
    sys.exit("volt-tool did not solve")
parts = {e["name"]: e for e in step["elements"]}
deck = open(sys.argv[2]).read()
node = lambda n: float(re.search(r"^\s*v\(" + n + r"\)\s+(\S+)", deck, re.I | re.M).group(1))
checks = (("volt-tool's supply current", parts["电源"]["i"], 6 / (1e14 + 12)),
          ("volt-tool's switch voltage", parts["开关"]["va"] - parts["开关"]["vb"], 6.0),
          ("ngspice's switch voltage", node("2") - node("3"), 6.0))
for what, got, want in checks:
    if abs(got - want) > 1e-6 * abs(want):
        sys.exit(f"{what} is {got}, not {want}")
print("both put the supply's 6 V across the open switch")
PY
measure() {
  local out=$1; shift
  for _ in $(seq "$runs"); do /usr/bin/time -f "%U %S %e" -a -o "$out" "$@" > /dev/null 2>&1; done
  awk '{cpu += $1 + $2; wall += $3} END {printf "%.4f %.4f\n", cpu / NR, wall / NR}' "$out"
}
read -r vcpu vwall < <(measure "$work/t_volt" "$tool" solve "$example")
read -r ncpu nwall < <(measure "$work/t_ng" ngspice -b "$work/series.cir")
echo "volt-tool solve: cpu ${vcpu} s, wall ${vwall} s"
echo "ngspice -b:      cpu ${ncpu} s, wall ${nwall} s"
awk -v a="$vcpu" -v b="$ncpu" -v c="$vwall" -v d="$nwall" 'BEGIN {printf "ratio: cpu %.2f, wall %.2f\n", a / b, c / d}'
