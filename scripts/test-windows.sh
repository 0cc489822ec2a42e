#!/usr/bin/env bash
# Builds the Windows programs (scripts/build-windows.sh) and runs their tests under wine: the
# library's tests and brisolt-convert.exe end to end (ctest in build-windows/), its outputs
# against the Linux build's on random folders, the zip and the MSI installed, run and
# removed again, the MSI's upgrades through three releases, signing, and the window brisolt.exe
# driven from the keyboard on displays of its own.
# Needs the Linux build/ for the comparisons (made if missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISOLT_WINDOWS_BUILD_DIR:-$root/build-windows}

# step NAME COMMAND...: runs one step and notes its time, printed at the end, also after a failure.
steps=()
PrintSteps() {
  echo "== Windows steps =="
  for step in "${steps[@]}"; do echo "$step"; done
}
step() {
  local name=$1 started=$SECONDS
  shift
  steps+=("$(printf '%5s s  %s' '?' "$name")")
  "$@"
  steps[-1]=$(printf '%5d s  %s' $((SECONDS - started)) "$name")
}

trap PrintSteps EXIT
step "Build and package" bash "$root/scripts/package-windows.sh"
[ -x "$root/build/brisolt-convert" ] ||
  step "Linux build" bash "$root/scripts/build.sh" -DBRISOLT_BUILD_UI=OFF

# One prefix of its own in the build folder; no downloads of Mono or Gecko on its first start.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
StartWine() {
  [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
  # A wineserver that stays, started before ctest: wine's background processes would otherwise
  # inherit ctest's pipes and keep it waiting. The one wineboot started ends first: while it
  # lingers, -p finds it running and changes nothing, and it ends in the middle of the tests.
  wineserver -w
  wineserver -p 2>/dev/null || true  # or one is running already
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
trap 'wineserver -k || true; PrintSteps' EXIT
step "Wine prefix" StartWine
mkdir -p "$build/screenshots"

RunCtest() { (cd "$build" && ctest -j2 --output-on-failure); }
step "ctest under wine" RunCtest
step "Same output as on Linux" bash "$root/tests/cli/win32/same_output_test.sh" \
  "$root/build/brisolt-convert" "$build/brisolt-convert.exe" "$root/examples" 200
name=$(cat "$build/packaging/package-name")
step "Zip and MSI" bash "$root/tests/cli/win32/package_test.sh" "$build/$name.zip" \
  "$build/$name.msi" "$root/examples" "$build/tests/ui/win32/shell_verb.exe"
# Upgrades through releases that differ as real ones do, built from these sources: each links
# the parts of the build above and builds again only what names its release.
msis=()
BuildReleases() {
  local release release_build
  for release in "1.05 beta" "1.05" "1.06"; do
    release_build=$build/releases/${release// /-}
    BRISOLT_RELEASE=$release BRISOLT_WINDOWS_BUILD_DIR=$release_build \
      BRISOLT_WINDOWS_PARTS_FROM=$build bash "$root/scripts/package-windows.sh" >/dev/null
    msis+=("$release_build/$(cat "$release_build/packaging/package-name").msi")
  done
}
step "Three releases built" BuildReleases
step "Upgrades" bash "$root/tests/cli/win32/upgrade_test.sh" "${msis[@]}" \
  "$build/tests/ui/win32/window_texts.exe" "$build/tests/ui/win32/end_session.exe"
step "Signing" bash "$root/tests/cli/win32/signing_test.sh" "$root/scripts/package-windows.sh" \
  "$build"
step "Window" bash "$root/tests/ui/win32/window_test.sh" "$build/brisolt.exe" \
  "$build/tests/ui/win32/window_texts.exe" "$root/build/brisolt-convert" "$root/examples"
step "First use" bash "$root/tests/ui/win32/first_use_test.sh" "$build/brisolt.exe" \
  "$build/tests/ui/win32/window_texts.exe" "$build/tests/ui/win32/clipboard_read.exe" \
  "$root/examples" "$build/screenshots/windows"
for dpi in 96 144 192; do
  step "Accessible names at $dpi DPI" bash "$root/tests/ui/win32/accessible_test.sh" \
    "$build/brisolt.exe" "$build/tests/ui/win32/accessible_names.exe" "$root/examples" "$dpi"
done
# Show results near the screen's right edge: as designed at 96 DPI, and at 192 DPI on a screen
# narrower than the widened window.
step "Screen fit at 96 DPI" bash "$root/tests/ui/win32/screen_fit_test.sh" "$build/brisolt.exe" \
  "$root/examples" 96 1024x768x24
step "Screen fit at 192 DPI" bash "$root/tests/ui/win32/screen_fit_test.sh" \
  "$build/brisolt.exe" "$root/examples" 192 1280x1024x24 \
  "$build/screenshots/windows-wide-192dpi-1280.png"
