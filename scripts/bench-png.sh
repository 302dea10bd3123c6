#!/usr/bin/env bash
# The PNG writer's figures for docs/performance.md: WritePng (all cores) against PngFloor (one
# zlib stream, the bare library work) on the 1920 x 1080 and 3840 x 2160 screen pictures, and
# PngPieces with 1, 2, 4 and 8 pieces, each on a thread of its own. Each figure is the fastest
# of the repetitions, interleaved at random. Run it on a quiet machine: it prints the load
# average before and after.
#
#   scripts/bench-png.sh [repetitions]      (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${1:-15}

cmake --preset host >/dev/null
cmake --build --preset host --target capzelt_bench >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
echo "before: $(uptime)"
build/host/capzelt_bench --benchmark_filter='WritePng|PngFloor|PngPieces' \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$out" \
  >/dev/null
echo "after:  $(uptime)"

/usr/bin/python3 - "$out" <<'EOF'
import json, re, sys

rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "min":
        rows[b["run_name"]] = b

def size(name):
    return re.sub(r"\D+", " ", name.split("/", 1)[1]).split()

# Wall times compare on a quiet machine only; the CPU time of the busiest thread against the
# floor's CPU time is what the wall times would show there.
print("\n| picture | WritePng | PngFloor | wall ratio (target) | WritePng busiest thread CPU "
      "| PngFloor CPU | CPU ratio | size ratio (target) |")
print("|---|---|---|---|---|---|---|---|")
for w, h, target in (("1920", "1080", 0.65), ("3840", "2160", 0.6)):
    png, floor = rows[f"BM_WritePng/{w}/{h}"], rows[f"BM_PngFloor/{w}/{h}"]
    ratio = png["real_time"] / floor["real_time"]
    cpu = png["busiest_thread_cpu_ms"] / floor["cpu_time"]
    sizes = png["file_bytes"] / floor["file_bytes"]
    print(f"| {w} × {h} | {png['real_time']:.1f} ms | {floor['real_time']:.1f} ms "
          f"| {ratio:.2f} (≤ {target}{'' if ratio <= target else ', NOT MET'}) "
          f"| {png['busiest_thread_cpu_ms']:.1f} ms | {floor['cpu_time']:.1f} ms | {cpu:.2f} "
          f"| {sizes:.4f} (≤ 1.005{'' if sizes <= 1.005 else ', NOT MET'}) |")

print("\n| picture | pieces | wall time here | longest piece, CPU | file bytes |")
print("|---|---|---|---|---|")
for name, b in sorted(rows.items(), key=lambda r: [int(v) for v in size(r[0])]):
    if name.startswith("BM_PngPieces/"):
        w, h, n = size(name)
        print(f"| {w} × {h} | {n} | {b['real_time']:.1f} ms | {b['busiest_thread_cpu_ms']:.1f} ms "
              f"| {int(b['file_bytes'])} |")
EOF
