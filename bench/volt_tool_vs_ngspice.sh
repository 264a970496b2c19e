#!/usr/bin/env bash
# volt-tool solve against ngspice -b on the same circuit, as whole processes:
# the series_meters example (a 3 V cell with 0.5 ohm inside, 5 and 10 ohm in
# series) and its deck, each run N times; prints the mean CPU (user + system)
# and wall seconds of both and their ratios. Run it on a quiet machine: the
# ratio counts more than the times.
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
* series_meters: supply with internal resistance and two resistors
V1 1 0 DC 3
R0 1 2 0.5
R1 2 3 5
R2 3 0 10
.op
.end
DECK
# Both must solve before they are timed.
"$tool" solve "$example" > "$work/volt.json" 2>/dev/null
grep -q '"solved": true' "$work/volt.json" || { echo "volt-tool did not solve"; exit 1; }
ngspice -b "$work/series.cir" > "$work/ng.txt" 2>&1
grep -qi "v(3)" "$work/ng.txt" || { echo "ngspice did not solve"; exit 1; }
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
