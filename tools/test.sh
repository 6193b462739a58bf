#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole suite. The database
# tests start their own throwaway PostgreSQL clusters.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 1800
