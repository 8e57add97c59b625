#!/usr/bin/env bash
# Runs every test of a build folder headless: its own session bus with an unlocked keyring
# (the credential-store tests need one), a private HOME, and no display.
set -euo pipefail
build=${1:?build folder}
shift || true
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_RUNTIME_DIR="$scratch/run" XDG_CACHE_HOME="$scratch/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: the sanitizer's guess at the bounds of a library's dynamic TLS block (a
# plug-in's libjpeg) can land on a false header and crash the leak check's tracer at exit, depending
# only on where the block falls; those blocks are still scanned through the thread's TLS vector.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

jobs=$(nproc)
exec dbus-run-session -- bash -c '
  printf "talvor-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  ctest --test-dir "$0" --output-on-failure --timeout 300 -j "$1" "${@:2}"
' "$build" "$jobs" "$@"
