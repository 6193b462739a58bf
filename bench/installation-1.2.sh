#!/usr/bin/env bash
# A version-1.2 installation for the demo and for trying the reinstallation:
#   bench/installation-1.2.sh HOME DATA [PERSONS]
# makes, on the server that ads.ini names (the local server by default):
#   HOME/RObyv.ini                  [Params] DataPath=DATA/, ConnType=0
#   HOME/DEFAULT/StatCis/*.csv      the sample code-list files of the repository
#   DATA/organizacie.csv            three organisations (code;IČO;name)
#   DATA/RObyv-12/StatCis.add       generated code lists (bench/codelists.sql)
#   DATA/RObyv-12/<code>/RObyv.add  a generated register of PERSONS persons
#                                   each (default 2000), at version 1.2
# HOME is the reinstallation tool's ROBYV_HOME. The settings files are written
# anew; the databases are made only when DATA/RObyv-12 does not exist yet.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: installation-1.2.sh HOME DATA [PERSONS]"
home="${1:?$usage}"
data="${2:?$usage}"
persons="${3:-2000}"
robyv="${ROBYV:-$root/build/apps/robyv}"
old="$data/RObyv-12"

mkdir -p "$home/DEFAULT/StatCis" "$data"
cp "$root"/DEFAULT/StatCis/*.csv "$home/DEFAULT/StatCis/" 2>/dev/null || true
printf '[Params]\r\nDataPath=%s/\r\nConnType=0\r\n' "$data" > "$home/RObyv.ini"
printf '%s\n' '101;00311101;Obec Breznovce nad Hronom' '102;00311102;Obec Horné Lúky' \
    '103;00311103;Obec Dolná Ves' > "$data/organizacie.csv"
if [ -e "$old" ]; then
    echo "$old exists; its databases stay as they are"
    exit 0
fi
mkdir -p "$old"

# each script runs in one transaction, as the administrator
run_sql() { "$robyv" psql "$1" -q -X -v ON_ERROR_STOP=1 -1 -f "$2" >/dev/null; }

"$robyv" create-codelist "$old/StatCis.add" >/dev/null
run_sql "$old/StatCis.add" "$root/bench/codelists.sql"
seed=0
while IFS=';' read -r code ico name; do
    seed=$((seed + 1))
    echo "$code $name (IČO $ico): $persons persons, version 1.2"
    "$robyv" create-population "$old/$code/RObyv.add" >/dev/null
    PGOPTIONS="-c bench.persons=$persons -c bench.seed=$seed" run_sql "$old/$code/RObyv.add" "$root/bench/generate.sql"
    run_sql "$old/$code/RObyv.add" "$root/bench/version-1.2.sql"
done < "$data/organizacie.csv"
