#!/usr/bin/env bash
# The package as an administrator meets it: built by tools/package.sh,
# installed with apt-get, used by an ordinary user (the local server, both
# creators, in a temporary folder), checked by man, desktop-file-validate and
# lintian, and removed again. .ci/run calls it after the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

deb=$("$root/tools/package.sh" | tail -n 1)
version=$(basename "$deb" | cut -d_ -f2)
echo "== package: $deb"
dpkg-deb --info "$deb" | sed -n 's/^ \(Depends\|Version\|Architecture\):/  \1:/p'

# The ordinary user: a throwaway account when we are root, else ourselves
# with a throwaway home; either way nothing of this environment leaks in.
user=$(id -un)
home=$(mktemp -d /tmp/robyv-package-home.XXXXXX)
made_user=false
if [ "$(id -u)" = 0 ]; then
    user=robyvci
    chmod 755 "$home"  # mktemp makes it for us alone
    userdel -r -f "$user" >/dev/null 2>&1 || true
    useradd --home-dir "$home/$user" --create-home --shell /bin/bash --user-group "$user"
    made_user=true
    home="$home/$user"
fi
as_user() {
    local run=(env -i HOME="$home" USER="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 bash -c "$1")
    if $made_user; then runuser -u "$user" -- "${run[@]}"; else "${run[@]}"; fi
}

cleanup() {
    if dpkg -s robyv >/dev/null 2>&1; then
        as_user 'robyv server stop' >/dev/null 2>&1 || true
        $SUDO apt-get purge -y -qq robyv >/dev/null 2>&1 || true
    fi
    if $made_user; then userdel -r -f "$user" >/dev/null 2>&1 || true; fi
    rm -rf "${home%/robyvci}"
}
trap cleanup EXIT

echo "== apt-get install $deb"
$SUDO apt-get install -y -qq "$deb" >/dev/null
command -v robyv Zarnik13 Velmora13 Tolvask13 >/dev/null

echo "== as the ordinary user $user"
as_user "
set -euo pipefail
work=\$(mktemp -d)
cd \"\$work\"
[ \"\$(robyv --version)\" = 'robyv $version' ] || { robyv --version; exit 1; }
robyv server start
robyv create-codelist \"\$work/StatCis.add\" >/dev/null
robyv create-population \"\$work/RObyv/RObyv.add\" >/dev/null
[ \"\$(robyv version \"\$work/RObyv/RObyv.add\")\" = 1.3 ]
# the installed login lockout module is the one the server preloaded
robyv psql \"\$work/StatCis.add\" -Atc 'SHOW shared_preload_libraries' | grep -q robyv_lockout
robyv server status
robyv server stop
# its server lives in the user's data folder
[ -f \"\$HOME/.local/share/robyv/server/data/PG_VERSION\" ]
bash -c 'source /usr/share/bash-completion/completions/robyv && complete -p robyv' >/dev/null
cd / && rm -rf \"\$work\"
"
echo "   robyv --version, server start, create-codelist, create-population, server stop: OK"

echo "== files"
man -w robyv
for entry in /usr/share/applications/robyv-*.desktop; do
    desktop-file-validate "$entry"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "$entry: no icon $icon"; exit 1; }
    echo "   $entry: valid"
done
[ -f /usr/lib/robyv/robyv_lockout.so ] && [ -f /usr/share/robyv/DEFAULT/StatCis/Obce.csv ] \
    && [ -f /usr/share/robyv/help/Zarnik13.html ]
# nothing was written into the installed folders
$SUDO dpkg --verify robyv

echo "== lintian"
lintian --allow-root --fail-on error "$deb" || { echo "lintian reports errors"; exit 1; }

echo "== apt-get purge robyv"
$SUDO apt-get purge -y -qq robyv >/dev/null
! command -v robyv >/dev/null && [ ! -e /usr/share/robyv ] && [ ! -e /usr/lib/robyv ]
echo "package check passed"
