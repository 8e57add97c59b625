#!/usr/bin/env bash
# Runs the whole test suite of a build folder (default: build) the way a busy packager's machine
# would: every core kept busy twice over by CPU hogs (Debian's stress-ng) for the whole run.
# The hogs are started and stopped here and die with this script however it ends; the exit status
# is the suite's.
# Usage: testing/under-load.sh [build folder] [extra ctest arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift || true
[ -d "$build" ] || { echo "under-load: no build folder '$build'" >&2; exit 2; }

command -v stress-ng >/dev/null 2>&1 || "$here/../tools/install-deps.sh" stress-ng

hogs=$(( $(nproc) * 2 ))
hog_group=
suite_group=
# Each of the two leads a process group of its own (setsid), so one signal reaches all of its
# processes: stress-ng's workers, and the suite's session bus, ctest and test programs.
stop_group() {
  [ -n "$1" ] || return 0
  kill -TERM -- "-$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop_group "$suite_group"
  suite_group=
  stop_group "$hog_group"
  hog_group=
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# No time limit of its own: the hogs run until the suite is over.
setsid stress-ng --cpu "$hogs" --cpu-method matrixprod --quiet >/dev/null 2>&1 &
hog_group=$!
sleep 1
kill -0 "$hog_group" 2>/dev/null || { echo "under-load: stress-ng did not start" >&2; exit 2; }
echo "under-load: $hogs CPU hogs on $(nproc) cores (stress-ng, process group $hog_group)"

# In the background, so a signal to this script is handled at once, not after the suite.
setsid "$here/run-tests.sh" "$build" "$@" &
suite_group=$!
status=0
wait "$suite_group" || status=$?
suite_group=
stop_group "$hog_group"
hog_group=
echo "under-load: the suite ended with status $status"
exit "$status"
