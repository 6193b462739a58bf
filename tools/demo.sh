#!/usr/bin/env bash
# The main job on the local server: a code-list database and a population
# database next to it under demo/, then the population database's version.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh" >/dev/null
robyv="$root/build/apps/robyv"
demo="$root/demo"
mkdir -p "$demo"
"$robyv" server start
[ -e "$demo/StatCis.add" ] || "$robyv" create-codelist "$demo/StatCis.add"
[ -e "$demo/RObyv/RObyv.add" ] || "$robyv" create-population "$demo/RObyv/RObyv.add"
echo -n "RObyv version: "
"$robyv" version "$demo/RObyv/RObyv.add"
