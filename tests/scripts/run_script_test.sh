#!/usr/bin/env bash
# scripts/run.sh without a display, as a newcomer runs it: on its scratch copy of the samples,
# where one sample fails its check on purpose, it says so and ends with 0; on a folder given,
# and where another sample fails too, it ends with brisolt-convert's status.
# run_script_test.sh SOURCE_DIR BRISOLT_CONVERT
# It runs in a copy of the tree whose build step is the test's own build (build.sh stands in).
set -u
source_dir=$1
convert=$2
source "$source_dir/tests/check.sh"

root=$work/tree
mkdir -p "$root/scripts" "$root/build" "$root/examples"
cp "$source_dir"/scripts/{run.sh,packages.sh,install-deps.sh} "$root/scripts/"
printf '#!/usr/bin/env bash\n' >"$root/scripts/build.sh"
ln -s "$convert" "$root/build/brisolt-convert"
cp "$source_dir"/examples/*.aqd "$root/examples/"

run() {  # run [DIRECTORY]: its output in $work/out, its status echoed
  env -u DISPLAY -u WAYLAND_DISPLAY bash "$root/scripts/run.sh" "$@" >"$work/out" 2>&1
  echo $?
}

check "samples: status" 0 "$(run)"
grep -qx 'XY03.AQD failed its first-record check, as expected for the samples' "$work/out" ||
  check "samples: the line that says so" present "$(cat "$work/out")"

mkdir "$work/given"
cp "$source_dir"/examples/*.aqd "$work/given/"
check "a folder given: brisolt-convert's status" 1 "$(run "$work/given")"
grep -q 'as expected' "$work/out" && check "a folder given: no excuse" absent present

printf '"zz",1\r\n' >"$root/examples/QQ05.aqd"
check "another sample failing too: status" 1 "$(run)"
grep -q 'as expected' "$work/out" && check "another sample failing too: no excuse" absent present

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "passed"
