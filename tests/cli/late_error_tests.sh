#!/usr/bin/env bash
# brisolt-convert on a file system whose close reports a late write error, as a network file
# system does: late_error_tests.sh BRISOLT_CONVERT LATE_ERROR_FS
set -u
convert=$1
late_error_fs=$2

source "$(dirname "$0")/../check.sh"

if [ "$(id -u)" -ne 0 ] || [ ! -e /dev/fuse ] || ! command -v setpriv >/dev/null; then
  echo "late_write_errors: skipped (needs root, /dev/fuse and setpriv)"
  exit 0
fi

chmod 755 "$work"
mkdir "$work/folder" "$work/mount"
# Unmounted at the end even when a case fails; only then is the scratch folder removed.
trap 'fusermount3 -u "$work/mount" 2>/dev/null || umount -l "$work/mount"; rm -rf "$work"' EXIT
# Single-threaded (-s); every user may enter it, the kernel checks the permissions.
if ! "$late_error_fs" --late-close-error "$work/folder" "$work/mount" -s -o allow_other,default_permissions; then
  echo "FAIL: cannot mount the FUSE file system"
  trap 'rm -rf "$work"' EXIT
  exit 1
fi


mkdir "$work/folder/d"
printf '"ab",2,3\r\n' >"$work/folder/d/ab.aqd"
for earlier in no yes; do
  rm -f "$work/folder/d/output.txt"
  [ $earlier = yes ] && printf 'earlier\r\n' >"$work/folder/d/output.txt"
  "$convert" "$work/mount/d" >/dev/null 2>"$work/stderr"
  check "close fails ($earlier earlier output): status" 2 "$?"
  check "close fails ($earlier earlier output): message" \
    'brisolt-convert: Cannot write "output.txt": No space left on device' "$(cat "$work/stderr")"
  if [ $earlier = yes ]; then
    check "close fails: earlier output exactly as it was" "$(printf 'earlier\r\n' | od -c)" \
      "$(od -c <"$work/folder/d/output.txt")"
    check "close fails: nothing else left" "ab.aqd output.txt" "$(listing "$work/folder/d")"
  else
    check "close fails: no output made" "ab.aqd" "$(listing "$work/folder/d")"
  fi
done

# Filled in place (a root-owned file in a shared folder, written by another user): the copy
# over the old bytes has begun when the close fails, and the message says what that left.
mkdir "$work/folder/shared"
chmod 1777 "$work/folder/shared"
printf '"ab",2,3\r\n' >"$work/folder/shared/ab.aqd"
printf 'earlier\r\n' >"$work/folder/shared/output.txt"
chmod 666 "$work/folder/shared/output.txt"
setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" "$work/mount/shared" \
  >/dev/null 2>"$work/stderr"
check "filled in place, close fails: status" 2 "$?"
check "filled in place, close fails: message" \
  'brisolt-convert: Cannot write "output.txt": No space left on device; it was being overwritten and may now be part new, part old' \
  "$(cat "$work/stderr")"
check "filled in place: nothing else left" "ab.aqd output.txt" "$(listing "$work/folder/shared")"

# A sync that fails once, while a replacing output of several megabytes is synced as it is
# written: the failure is the run's, though the sync before the switch passes. The file
# system counts the syncs it answers: the one that failed was an early one only if the sync
# before the switch came after it.
fusermount3 -u "$work/mount" 2>/dev/null || umount -l "$work/mount"
if ! "$late_error_fs" --sync-error-once --count-syncs "$work/syncs" "$work/folder" "$work/mount" -s -o allow_other,default_permissions; then
  echo "FAIL: cannot mount the FUSE file system again"
  trap 'rm -rf "$work"' EXIT
  exit 1
fi
mkdir "$work/folder/big"
awk 'BEGIN { for (i = 0; i < 300000; i++) printf "\"ab\",2,3,\"4\",5,6,7,8,9,%d\r\n", i }' \
  >"$work/folder/big/ab.aqd"
printf 'earlier\r\n' >"$work/folder/big/output.txt"
"$convert" "$work/mount/big" >/dev/null 2>"$work/stderr"
check "early sync fails: status" 2 "$?"
check "early sync fails: message" \
  'brisolt-convert: Cannot write "output.txt": Input/output error' "$(cat "$work/stderr")"
check "early sync fails: earlier output exactly as it was" "$(printf 'earlier\r\n' | od -c)" \
  "$(od -c <"$work/folder/big/output.txt")"
check "early sync fails: nothing else left" "ab.aqd output.txt" "$(listing "$work/folder/big")"
syncs=$(cat "$work/syncs" 2>/dev/null || echo 0)
check "early sync fails: an early sync and the one before the switch ran" yes \
  "$( [ "$syncs" -ge 2 ] && echo yes || echo "no, $syncs syncs")"

# Filled in place where the file system reserves no room (fallocate gives EOPNOTSUPP, as a
# network file system does), on a small tmpfs: room is had by writing the file longer first.
# Where that room is not there, the run fails before the copy and the earlier output is cut
# back to exactly what it was.
fusermount3 -u "$work/mount" 2>/dev/null || umount -l "$work/mount"
mkdir "$work/small" "$work/tmp" "$work/fits" "$work/too_big"
chmod 1777 "$work/tmp"
if mount -t tmpfs -o size=64k,mode=1777 tmpfs "$work/small" 2>/dev/null; then
  trap 'fusermount3 -u "$work/mount" 2>/dev/null || umount -l "$work/mount"; umount "$work/small"; rm -rf "$work"' EXIT
  if ! "$late_error_fs" --no-fallocate "$work/small" "$work/mount" -s -o allow_other,default_permissions; then
    echo "FAIL: cannot mount the FUSE file system without fallocate"
    exit 1
  fi
  shown_bytes() { head -c 64 "$1" | od -c; stat -c '%s bytes' "$1"; }  # a file's start and size
  printf '"ab",2,3\r\n' >"$work/fits/ab.aqd"
  for _ in $(seq 4000); do printf '"ab",2,3,"4",5,6,7,8,9,10\r\n'; done >"$work/too_big/ab.aqd"
  # FOLDER|STATUS|STDERR|OUTPUT: the earlier output is root's in the sticky top folder, so
  # nobody fills it in place; OUTPUT is the one line it then holds.
  for row in \
    "fits|0||AB,D,,,,,,\"AB\",2,3" \
    "too_big|2|brisolt-convert: Cannot write \"$work/mount/output.txt\": No space left on device|earlier"; do
    IFS='|' read -r folder status message output <<<"$row"
    printf 'earlier\r\n' >"$work/small/output.txt"
    chmod 666 "$work/small/output.txt"
    TMPDIR=$work/tmp setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" \
      -o "$work/mount/output.txt" "$work/$folder" >/dev/null 2>"$work/stderr"
    check "no fallocate, $folder: status" "$status" "$?"
    check "no fallocate, $folder: message" "$message" "$(cat "$work/stderr")"
    printf '%s\r\n' "$output" >"$work/expected"
    check "no fallocate, $folder: output exactly" "$(shown_bytes "$work/expected")" \
      "$(shown_bytes "$work/small/output.txt")"
    check "no fallocate, $folder: owner kept" root "$(stat -c %U "$work/small/output.txt")"
    check "no fallocate, $folder: nothing else left" "output.txt" "$(listing "$work/small")"
    check "no fallocate, $folder: no waiting results left" "" "$(listing "$work/tmp")"
  done
else
  echo "late_write_errors: the fill in place without fallocate skipped (cannot mount a tmpfs)"
fi

if [ "$failures" -eq 0 ]; then echo "late_write_errors: passed"; else exit 1; fi
