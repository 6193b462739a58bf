#!/usr/bin/env bash
# Times the local server: initialisation + first start, and a later start
# (median of N runs, fresh directory each run).
set -euo pipefail
robyv="$(cd "$(dirname "$0")/.." && pwd)/build/apps/robyv"
runs=${1:-5}
now() { date +%s%N; }
init=() start=()
for i in $(seq "$runs"); do
  dir=$(mktemp -d /tmp/robyv-bench-XXXXXX); chmod 711 "$dir"
  export ROBYV_SERVER_DIR=$dir/srv
  t0=$(now); "$robyv" server start >/dev/null; t1=$(now)
  "$robyv" server stop >/dev/null
  t2=$(now); "$robyv" server start >/dev/null; t3=$(now)
  "$robyv" server stop >/dev/null
  init+=($(( (t1 - t0) / 1000000 ))) start+=($(( (t3 - t2) / 1000000 )))
  rm -rf "$dir"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "initialise + start: median $(median "${init[@]}") ms (${init[*]})"
echo "start:              median $(median "${start[@]}") ms (${start[*]})"
