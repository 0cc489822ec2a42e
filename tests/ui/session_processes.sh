# Sourced by the session scripts: session_processes NAME makes the scratch folder $work
# (brisolt-NAME.XXXXXX) and the list $pids of the processes started in the background; at exit
# they are ended and waited for, and the folder goes.
stop_processes() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
session_processes() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/brisolt-$1.XXXXXX")
  pids=()
  trap 'stop_processes; rm -rf "$work"' EXIT
}
