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

# The reinstallation on a demo installation under demo/DATA: two organisations
# whose old databases (1.2) hold a generated register and whose new databases
# (1.3) are empty; a second demo empties the new ones first.
data="$demo/DATA"
export ROBYV_HOME="$demo/home"
mkdir -p "$ROBYV_HOME/DEFAULT" "$data/RObyv-12" "$data/RObyv-13"
ln -sfn "$root/DEFAULT/StatCis" "$ROBYV_HOME/DEFAULT/StatCis"
printf '[Params]\nDataPath=%s/\nConnType=0\n' "$data" > "$ROBYV_HOME/RObyv.ini"
printf '101;00300101;Obec Breznovce\n102;00300102;Obec Dolné Breznovce\n' > "$data/organizacie.csv"
old="$data/RObyv-12"
if [ ! -e "$old/StatCis.add" ]; then
    "$robyv" create-codelist "$old/StatCis.add" >/dev/null
    "$robyv" psql "$old/StatCis.add" -q -1 -f "$root/bench/codelists.sql" >/dev/null
fi
for code in 101 102; do
    if [ ! -e "$old/$code/RObyv.add" ]; then
        "$robyv" create-population "$old/$code/RObyv.add" >/dev/null
        "$robyv" psql "$old/$code/RObyv.add" -q -1 -c "SET bench.persons = 2000" \
            -f "$root/bench/generate.sql" >/dev/null
    fi
done
for code in 101 102; do
    "$robyv" psql "$old/$code/RObyv.add" -q -c "SELECT system.sp_modifydatabase('Version_Minor', '2')" >/dev/null
    [ -e "$data/RObyv-13/$code/RObyv.add" ] || "$robyv" create-population "$data/RObyv-13/$code/RObyv.add" >/dev/null
done
"$robyv" empty --yes >/dev/null
"$robyv" reinstall --yes
