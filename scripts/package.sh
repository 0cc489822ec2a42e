#!/usr/bin/env bash
# Builds Brisolt and its Debian package, build/brisolt_<version>_<arch>.deb, which
# `sudo apt-get install ./build/brisolt_*.deb` installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
bash "$root/scripts/install-deps.sh" "${package_packages[@]}"
bash "$root/scripts/build.sh"
(cd "$root/build" && cpack -G DEB)
ls "$root"/build/brisolt_*.deb
