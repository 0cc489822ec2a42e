#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet. With
# --check first it installs nothing: it names those that are missing and fails.
set -euo pipefail
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi

missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if $check; then
  echo "Missing Debian packages: ${missing[*]}; install them with:" \
    "bash scripts/install-deps.sh ${missing[*]}" >&2
  exit 1
fi

echo "Installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
# Another install may hold the package manager's lock: wait for it as long as CI allows a run.
wait_for_lock=(-o DPkg::Lock::Timeout=1800)
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y -qq \
  --no-install-recommends "${missing[@]}"
