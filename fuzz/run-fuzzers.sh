#!/usr/bin/env bash
# Runs every fuzz target of a build folder for a number of seconds each. Each target's corpus
# lives in <build>/fuzz-corpus/<target> and grows from run to run; it is seeded, at every run,
# from the tests' own data. A target that finds a crash or a broken property stops, leaves the
# input as <build>/fuzz-findings/<target>/crash-*, and the script reports it at the end.
# FUZZ_FLAGS adds libFuzzer options, e.g. FUZZ_FLAGS="-fork=1 -ignore_crashes=1" to go on after a
# finding and collect the next ones. To look at one finding, run the target on it with
# FUZZ_VERBOSE=1, which lets the programs' own messages through (why a settings file did not load
# whole, for one): FUZZ_VERBOSE=1 <build>/bin/fuzz_plist_xml <build>/fuzz-findings/plist_xml/crash-...
set -uo pipefail
build=${1:?build folder}
seconds=${2:-60}
shift 2 || true
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
only=("$@")

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT

# --- Seeds from the tests' data -------------------------------------------------------------------
adif_tests=$src/logbook/app/tests/fixtures/logfile/export.golden.adif
plist_tests=$src/common/prefs/tests/data/golden.plist
mkdir -p "$seeds"/{adif_file,adif_record,plist_xml,plist_binary,locallink,call_resolution,locator,pindral}
cp "$adif_tests" "$seeds/adif_file/"
# Each record of the file on its own (the first with the file's header before it).
awk -v dir="$seeds/adif_record" 'BEGIN { RS = "<eor>" }
     /</ { f = sprintf("%s/record%03d", dir, NR); printf "%s<eor>\n", $0 > f; close(f) }' "$adif_tests"
cp "$plist_tests" "$seeds/plist_xml/"
plistutil -i "$plist_tests" -o "$seeds/plist_binary/golden.bplist" -f bin >/dev/null 2>&1 || true
# The messages the programs send each other, framed (a length byte, then the text).
n=0
for m in "ReloadDXCCList," "Quit,Talvor" "CheckCall,DL1ABC" "LogCall,DL1ABC" "AddBandmap,DL1ABC"; do
  printf "\\$(printf '%03o' ${#m})%s" "$m" >"$seeds/locallink/msg$n"
  n=$((n + 1))
done
printf '\x0bReloadDXCC,\x0bQuit,Talvor\x05Quit' >"$seeds/locallink/stream"
# Calls (with the date 2011-03-07: day 24171 since 1945) and locators from the tests' fixtures.
n=0
for c in $( (grep -ohiE '<call:[0-9]+>[^ <]+' "$adif_tests" | sed 's/.*>//'
             grep -ohE "'[0-9]?[A-Z]{1,2}[0-9][A-Z0-9/]*'" "$src"/logbook/db/tests/MigrationFixtures/v*.sql \
               "$src"/common/records/tests/fixtures/*.sql | tr -d "'") | sort -u | head -80) \
         DL1ABC K1ABC/4 DL/K1ABC VP2E/W1AW 3D2AA/R KH6/JA1ABC; do
  printf '\x6b\x5e%s' "$c" >"$seeds/call_resolution/call$n"
  n=$((n + 1))
done
n=0
for l in $(grep -ohiE "[A-R]{2}[0-9]{2}[A-X]{2}" "$adif_tests" "$src"/logbook/db/tests/MigrationFixtures/countries.sql "$src"/common/records/tests/*.cpp | sort -u | head -40); do
  printf '%s|JO31AB' "$l" >"$seeds/locator/loc$n"
  n=$((n + 1))
done

# The sibling program's QSO list, in the tests' form, and one of its log rows (NUL first, then
# call, date-time, band, mode, frequencies, reports, a line each).
printf 'Nr Date Time Call Band Mode QSLrcvd QSLsent\n1 05-Mar-2011 1425 DL1ABC 20 SSB - -\n\n  2   06-mar-2011   0701   G4XYZ  40  CW 12-Apr-2011  -  extra\n3 07-MAR-2011 2359 JA1XYZ 15 USB - 13-Apr-2011\n4 08-Mar-2011 0000 VK2ABC 10 FT8 12-Apr-2011 13-Apr-2011\n' >"$seeds/pindral/list"
printf '\0DL1ABC\n2011-03-05 14:25:00\n20m\nSSB\n14025.5\n\n59\n57' >"$seeds/pindral/row"

# --- Runs -----------------------------------------------------------------------------------------
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
failed=()
for exe in "$build"/bin/fuzz_*; do
  name=$(basename "$exe")
  target=${name#fuzz_}
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $target "* ]]; then continue; fi
  corpus=$build/fuzz-corpus/$target
  findings=$build/fuzz-findings/$target
  mkdir -p "$corpus" "$findings"
  echo "== $target: $seconds s"
  if ! (cd "$findings" && "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 ${FUZZ_FLAGS:-} \
          -artifact_prefix="$findings/" "$corpus" "$seeds/$target" 2>"$findings/log.txt"); then
    failed+=("$target")
    tail -n 60 "$findings/log.txt"
  else
    grep -E "^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+.*DONE)" "$findings/log.txt" | tail -n 3
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]} (inputs and logs under $build/fuzz-findings)"
  exit 1
fi
echo "No findings."
