#!/usr/bin/env bash
# Runs every benchmark once and prints one table: benchmark, time per iteration, counters, and
# under each benchmark the goals of bench/goals.txt that apply to it, met or MISSED. Ends with
# the callgrind figure when tools/perf/callgrind.sh has been run, and a count of the goals.
# Usage: bench/table.sh [build folder] [--callgrind]   (default: build)
#   --callgrind   runs tools/perf/callgrind.sh first (four runs under valgrind, a few minutes)
# Each benchmark's figures are read from the JSON file it writes (--benchmark_out), not from its
# standard output: some benchmarks print their own console report there.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build
CALLGRIND=0
for a in "$@"; do
  case "$a" in
    --callgrind) CALLGRIND=1 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    -*) echo "table.sh: unknown option $a (try --help)" >&2; exit 64 ;;
    *) BUILD="$a" ;;
  esac
done
export SD_ASSETS_DIR="$PWD/assets"
if [ "$CALLGRIND" = 1 ]; then tools/perf/callgrind.sh --build "$BUILD" >&2; fi

OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
found=0
for b in "$BUILD"/bench/*/bench_*; do
  [ -x "$b" ] || continue
  found=1
  name="$(basename "$b")"
  echo "table.sh: running $name" >&2
  # A benchmark that crashes or refuses still leaves its log for the table's "no report" line.
  "$b" --benchmark_out="$OUT/$name.json" --benchmark_out_format=json --benchmark_min_time=0.2 \
    > "$OUT/$name.log" 2>&1 || echo "exit status $?" >> "$OUT/$name.log"
done
[ "$found" = 1 ] || { echo "table.sh: no benchmarks in $BUILD/bench (build them first)" >&2; exit 2; }

python3 - "$OUT" bench/goals.txt "$BUILD/perf/callgrind.txt" <<'EOF'
import json, math, os, re, sys

out, goals_path, callgrind_path = sys.argv[1:4]
SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
SKIP = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations", "real_time",
        "cpu_time", "time_unit", "family_index", "per_family_instance_index", "aggregate_name", "aggregate_unit",
        "label", "error_occurred", "error_message"}

def load_goals(path):
    goals = []
    for n, line in enumerate(open(path), 1):
        line = line.split("#", 1)[0].strip() if not line.lstrip().startswith("#") else ""
        if not line:
            continue
        parts = line.split(None, 5)
        if len(parts) < 5 or parts[2] not in ("<", "<="):
            print(f"goals.txt:{n}: expected '<regex> <counter|time> <op> <value> <unit> <label>' with op < or <=; line skipped")
            continue
        try:
            value = float(parts[3])
            rx = re.compile(parts[0])
        except (ValueError, re.error) as e:
            print(f"goals.txt:{n}: {e}; line skipped")
            continue
        goals.append({"rx": rx, "what": parts[1], "op": parts[2], "value": value, "unit": parts[4],
                      "label": parts[5] if len(parts) > 5 else "", "seen": False, "line": n})
    return goals

def unit_of(what, row):
    if what == "time":
        return row["time_unit"]
    if ":" in what:
        return what.split(":", 1)[1]
    m = re.search(r"_(ns|us|ms|s)$", what)
    return m.group(1) if m else None

def figure(goal, row):
    """The row's value in the goal's unit, or None when the row has no such figure."""
    what = goal["what"]
    v = row.get("real_time") if what == "time" else row.get(what.split(":", 1)[0])
    if not isinstance(v, (int, float)):
        return None
    have = unit_of(what, row)
    if goal["unit"] in SCALE and have in SCALE:
        v = v * SCALE[have] / SCALE[goal["unit"]]
    return float(v)

def fmt(v):
    return f"{v:.4g}" if isinstance(v, float) else str(v)

def check(goal, v):
    ok = v < goal["value"] if goal["op"] == "<" else v <= goal["value"]
    mark = "met" if ok else "MISSED"
    return ok, f"    {mark:<6} {goal['what'].split(':', 1)[0]} {goal['op']} {fmt(goal['value'])} {goal['unit']}: {fmt(v)}  ({goal['label']})"

goals = load_goals(goals_path)
met = missed = 0

def goals_for(name, row):
    global met, missed
    lines = []
    for g in goals:
        if not g["rx"].search(name):
            continue
        v = figure(g, row)
        if v is None:
            continue
        g["seen"] = True
        ok, text = check(g, v)
        met, missed = met + ok, missed + (not ok)
        lines.append(text)
    return lines

print(f"{'benchmark':<58} {'time':>14}  counters")
for f in sorted(os.listdir(out)):
    if not f.endswith(".log"):
        continue
    bench = f[:-4]
    path = os.path.join(out, bench + ".json")
    try:
        rows = json.load(open(path)).get("benchmarks", [])
    except (OSError, ValueError):
        tail = [l for l in open(os.path.join(out, f), errors="replace").read().splitlines() if l.strip()][-1:]
        print(f"{bench}: no report ({tail[0] if tail else 'no output'})")
        continue
    # With repetitions only the median stands for the benchmark.
    with_median = {r["run_name"] for r in rows if r.get("aggregate_name") == "median"}
    for r in rows:
        run = r.get("run_name", r["name"])
        if run in with_median and r.get("aggregate_name") != "median":
            continue
        if r.get("error_occurred"):
            print(f"{r['name'][:58]:<58} {'ERROR':>14}  {r.get('error_message', '')}")
            continue
        counters = ", ".join(f"{k}={fmt(v)}" for k, v in r.items() if k not in SKIP)
        print(f"{r['name'][:58]:<58} {r['real_time']:>10.3f} {r['time_unit']:<3}  {counters}")
        for line in goals_for(run, r):
            print(line)

if os.path.exists(callgrind_path):
    info = dict(l.split(" ", 1) for l in open(callgrind_path).read().splitlines() if " " in l)
    ir = int(info.get("ir", "0"))
    runs = [v for k, v in sorted(info.items()) if k.startswith("run")]
    figures = {"Ir": ir, "time_unit": "s"}
    start = ""
    if "start_ir" in info:
        figures["start_Ir"] = int(info["start_ir"])
        starts = [v for k, v in sorted(info.items()) if k.startswith("start_run")]
        start = f", start_Ir={info['start_ir']}, start runs={'/'.join(starts)}"
    print(f"{'callgrind (' + info.get('date', '?') + ', ' + info.get('commit', '?') + ')':<58} {'':>14}  Ir={ir} (frames), runs={'/'.join(runs)}, spread={info.get('spread', '?')}{start}, navigation mesh {info.get('navmesh', '?')}")
    for line in goals_for("callgrind", figures):
        print(line)
else:
    print("callgrind: not run (tools/perf/callgrind.sh, or bench/table.sh --callgrind)")

for g in goals:
    if not g["seen"] and not (g["rx"].pattern == "^callgrind" and not os.path.exists(callgrind_path)):
        print(f"    no figure for goals.txt:{g['line']}: {g['rx'].pattern} {g['what']} ({g['label']})")
print(f"goals: {met} met, {missed} MISSED, {sum(not g['seen'] for g in goals)} without a figure")
EOF
