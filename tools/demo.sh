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
# the first run makes the passwords, build/apps/secrets.ini (it names the file)
"$robyv" server start
[ -e "$demo/StatCis.add" ] || "$robyv" create-codelist "$demo/StatCis.add"
[ -e "$demo/RObyv/RObyv.add" ] || "$robyv" create-population "$demo/RObyv/RObyv.add"
echo -n "RObyv version: "
"$robyv" version "$demo/RObyv/RObyv.add"

# The reinstallation of a demo installation of version 1.2 under demo/DATA:
# three organisations whose old databases hold a generated register. The first
# run copies each old dictionary into the new version's folder, upgrades it to
# 1.3 and copies the rows; a later run empties the new databases first.
data="$demo/DATA"
export ROBYV_HOME="$demo/home"
ROBYV="$robyv" "$root/bench/installation-1.2.sh" "$ROBYV_HOME" "$data"
if [ -e "$data/RObyv-13/101/RObyv.add" ]; then
    "$robyv" empty --yes >/dev/null
fi
"$robyv" reinstall --yes
