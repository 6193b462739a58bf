#!/usr/bin/env bash
# Builds the Debian package robyv_<version>_<arch>.deb into build/ and prints
# its path. Installs what it needs first (tools/install-deps.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh" >/dev/null
cd "$root/build"
rm -f robyv_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls "$root"/build/robyv_*_*.deb
