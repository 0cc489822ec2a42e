#!/usr/bin/env bash
# Builds Brisolt and runs it in a scratch copy of examples/, or in the directory given.
# With a display it starts the window; without one it runs brisolt-convert.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
bash "$root/scripts/install-deps.sh" "${build_packages[@]}"
bash "$root/scripts/build.sh"

# The sample whose first record does not fit its name, on purpose.
expected_failure=XY03.AQD
if [ $# -gt 0 ]; then
  work=$(cd "$1" && pwd)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-examples.XXXXXX")
  cp "$root"/examples/*.aqd "$work"/
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$root/build/brisolt" ]; then
  echo "Starting Brisolt in $work"
  exec "$root/build/brisolt" "$work"
fi

echo "No display: running brisolt-convert in $work"
status=0
report=$("$root/build/brisolt-convert" "$work") || status=$?
printf '%s\n' "$report"
[ -f "$work/output.txt" ] && echo "The output went to $work/output.txt"
# One sample fails its first-record check on purpose: on the scratch copy, that alone is no
# failure of the set-up.
failed=$(sed -n '2,$p' <<<"$report" | sed '$d')
if [ -z "${1:-}" ] && [ "$status" -eq 1 ] && [ "$failed" = "$expected_failure" ]; then
  echo "$expected_failure failed its first-record check, as expected for the samples"
  exit 0
fi
exit "$status"
