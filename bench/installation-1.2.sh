#!/usr/bin/env bash
# A version-1.2 installation for the demo and for trying the reinstallation:
#   bench/installation-1.2.sh HOME [PERSONS]
# makes, on the server that ads.ini names (the local server by default):
#   HOME/RObyv.ini                  [Params] DataPath=HOME/data/, ConnType=0
#   HOME/DEFAULT/StatCis/*.csv      the sample code-list files of the repository
#   HOME/data/organizacie.csv       three organisations (code;IČO;name)
#   HOME/data/RObyv-12/StatCis.add  generated code lists (bench/codelists.sql)
#   HOME/data/RObyv-12/<code>/RObyv.add  a generated register of PERSONS
#                                   persons each (default 2000), at version 1.2
# Nothing is made when HOME/data/RObyv-12 exists already.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
home="${1:?usage: installation-1.2.sh HOME [PERSONS]}"
persons="${2:-2000}"
robyv="${ROBYV:-$root/build/apps/robyv}"
data="$home/data"
old="$data/RObyv-12"

if [ -e "$old" ]; then
    echo "$old exists; nothing made"
    exit 0
fi
mkdir -p "$home/DEFAULT/StatCis" "$old"
cp "$root"/DEFAULT/StatCis/*.csv "$home/DEFAULT/StatCis/" 2>/dev/null || true
printf '[Params]\r\nDataPath=%s/\r\nConnType=0\r\n' "$data" > "$home/RObyv.ini"
cat > "$data/organizacie.csv" <<'EOF'
OBEC01;00311111;Obec Breznovce nad Hronom
OBEC02;00312222;Obec Horné Lúky
OBEC03;00313333;Obec Dolná Ves
EOF

# the statements run in one transaction each, as the administrator
run_sql() { "$robyv" psql "$1" -q -X -v ON_ERROR_STOP=1 -1 -f "$2" >/dev/null; }

"$robyv" create-codelist "$old/StatCis.add" >/dev/null
run_sql "$old/StatCis.add" "$root/bench/codelists.sql"
seed=0
while IFS=';' read -r code ico name; do
    seed=$((seed + 1))
    echo "$code ($name): $persons persons, version 1.2"
    "$robyv" create-population "$old/$code/RObyv.add" >/dev/null
    PGOPTIONS="-c bench.persons=$persons -c bench.seed=$seed" run_sql "$old/$code/RObyv.add" "$root/bench/generate.sql"
    run_sql "$old/$code/RObyv.add" "$root/bench/version-1.2.sql"
done < "$data/organizacie.csv"
