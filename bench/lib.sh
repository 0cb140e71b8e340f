# Shared by the benchmark scripts (sourced after they cd to the checkout):
# timing a command as a whole process, medians, and the result lines.
# RUNS sets how many runs each median takes; BENCH_WIDTH the name column.

# Milliseconds one command takes.
time_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "bench: failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# The median time of a shell command line over RUNS runs.
median_ms() {
  local i
  for i in $(seq "${RUNS:-5}"); do time_ms bash -c "$1"; done | median
}

# bench NAME [PEER] "VTL COMMAND" "PEER COMMAND": both medians and vtl / peer.
bench() {
  local name=$1 peer="" ours theirs a b
  if [ $# -eq 4 ]; then peer=$2; shift; fi
  ours=$2 theirs=$3
  a=$(median_ms "$ours")
  b=$(median_ms "$theirs")
  awk -v n="$name" -v p="$peer" -v a="$a" -v b="$b" -v w="${BENCH_WIDTH:-22}" \
    'BEGIN { printf "%-" w "s ", n; if (p != "") printf "%-12s ", p; printf "%10d %10d %8.2f\n", a, b, (b > 0 ? a / b : 0) }'
}
