#!/usr/bin/env bash
# The cost of the fixed search_path of the routines that views call per row
# (bench/search_path_cost.sql), on a generated register of N persons (default
# 10000) in a local server of its own under a temporary directory.
#   bench/search_path_cost.sh [N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
robyv="$root/build/apps/robyv"
persons="${1:-10000}"
work="$(mktemp -d)"
trap '"$robyv" server stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export ROBYV_SERVER_DIR="$work/server" ROBYV_HOME="$work" adsini_path="$work"
printf '[Secrets]\nAdminPassword=%s\nPublicPassword=%s\nAdminInitialPassword=%s\n' \
    "$(openssl rand -hex 12)" "$(openssl rand -hex 12)" "$(openssl rand -hex 12)" > "$work/secrets.ini"
chmod 600 "$work/secrets.ini"
export ROBYV_SECRETS="$work/secrets.ini"
[ "$(id -u)" = 0 ] && chmod 755 "$work"
"$robyv" create-codelist "$work/StatCis.add" >/dev/null
"$robyv" create-population "$work/RObyv/RObyv.add" >/dev/null
"$robyv" psql "$work/StatCis.add" -q -1 -v ON_ERROR_STOP=1 -f "$root/bench/codelists.sql" >/dev/null
PGOPTIONS="-c bench.persons=$persons" "$robyv" psql "$work/RObyv/RObyv.add" -q -1 -v ON_ERROR_STOP=1 \
    -f "$root/bench/generate.sql" >/dev/null
"$robyv" psql "$work/RObyv/RObyv.add" -q -v ON_ERROR_STOP=1 -f "$root/bench/search_path_cost.sql"
