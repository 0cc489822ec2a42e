# Sourced by the shell tests: a scratch folder removed at exit, check, which counts the cases
# that fail, and listing.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # check DESCRIPTION EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAIL: %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

listing() {  # listing DIR: its entries on one line
  (cd "$1" && ls -A | tr '\n' ' ' | sed 's/ $//')
}

signal_thread() {  # signal_thread PID SIGNAL: sends SIGNAL to the main thread of PID alone
  python3 -c '
import ctypes, platform, signal, sys
tgkill = {"x86_64": 234, "aarch64": 131}[platform.machine()]
pid = int(sys.argv[1])
sys.exit(ctypes.CDLL(None).syscall(tgkill, pid, pid, getattr(signal, sys.argv[2])) != 0)' "$1" "$2"
}
