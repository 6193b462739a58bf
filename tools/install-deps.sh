#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
set -euo pipefail
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    g++ cmake ninja-build pkg-config \
    postgresql-15 postgresql-contrib postgresql-client-15 postgresql-15-pgtap postgresql-15-plpgsql-check libpq-dev \
    postgresql-server-dev-15 libkrb5-dev gcc make \
    qt6-base-dev libqt6printsupport6 qt6-svg-dev qt6-translations-l10n libgl1-mesa-dev fonts-dejavu-core poppler-utils \
    libsimpleini-dev libcsv-dev libgtest-dev libgmock-dev \
    openssl locales pgbouncer python3 python3-psycopg \
    scdoc dpkg-dev file lintian desktop-file-utils man-db >/dev/null
# A non-English locale: the tests read errors from a client and a server that speak German.
locale -a 2>/dev/null | grep -qi '^de_DE.utf8$' || $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
