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

# Cabrillo lines as the tests read them (the first byte chooses how the exchange is known).
mkdir -p "$seeds"/{cabrillo,sibling_log,cluster_spot,cluster_lines,keyer_frames,confirmations,lookup_xml,trx_replies}
n=0
grep -ohE '"(  *)?(QSO|qso):[^"]*"' "$src"/logbook/formats/tests/CabrilloTest.cpp | tr -d '"' | sed 's/\\t/\t/g' | head -60 |
  while IFS= read -r line; do printf "\\$(printf '%03o' $((n % 3)))%s\n" "$line" >"$seeds/cabrillo/line$n"; n=$((n + 1)); done
printf '\001START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\nQSO: 14025 CW 2011-11-26 0001 DL1ABC 599 14 F5ABC 599 14\n  QSO: 7012 RY 2011-11-26 0002 DL1ABC 599 14 G4XYZ 599 14 1\n' >"$seeds/cabrillo/log"
# A sibling log and the same in WAL mode.
if command -v sqlite3 >/dev/null; then
  sqlite3 "$seeds/sibling_log/log.db" "create table prefs(entry text, value text); insert into prefs values('AppName','Pindral2011');
    create table logbook(id integer primary key, callsign text, datetime text, band text, mode text, qrgtx text, qrgrx text, rstrx text, rsttx text, note text);
    insert into logbook(callsign, datetime, band, mode, qrgtx, qrgrx, rstrx, rsttx) values('G4XYZ','2011-03-05 14:25:37','20m','CW','14025.5','','579','599');" >/dev/null
  cp "$seeds/sibling_log/log.db" "$seeds/sibling_log/wal.db"
  sqlite3 "$seeds/sibling_log/wal.db" "pragma journal_mode=wal;" >/dev/null
  rm -f "$seeds/sibling_log/"*-wal "$seeds/sibling_log/"*-shm
fi
# Cluster lines in one stream, with a log-in prompt; the first byte chooses the cuts.
printf '\005login: \r\nDX de DL1ABC:    14025.0  K1ABC        CW 599                 1200Z\r\nWWV de W0MU <18>:   SFI=70\r\n\nTo ALL de G4XYZ: hello\npassword: ' >"$seeds/cluster_lines/stream"
printf '\003login: \r\nHello DL1ABC\r\nDL1ABC: K1XYZ, what is your password: ' >"$seeds/cluster_lines/chat"
printf '\002Please enter your call: \xff\xfb\x01Please enter your password: ' >"$seeds/cluster_lines/asking"
printf '\004login: \r\nHello DL1ABC, please enter the node password:' >"$seeds/cluster_lines/greeting"
printf '\006login: \r\nDL1ABC de DL2XYZ: Enter the password: ' >"$seeds/cluster_lines/talk"
printf '\001DX de DL1ABC:    14025.0  K1ABC        CW 599                 1200Z\r\n' >"$seeds/cluster_spot/spot"
# A TNC's stream: link reports, monitor lines, a connect line; the first byte chooses the cuts.
mkdir -p "$seeds/tnc_stream"
printf '\011cmd:Link state is: CONNECTED to DB0XYZ\r\nDX de DL1ABC:    14025.0  K1ABC        CW 599                 1200Z\r\ncmd:*** CONNECTED to DB0ABC\r\ncmd:Link state is: DISCONNECTED\r\n*** DISCONNECTED\r' >"$seeds/tnc_stream/stream"
# Keyer frames: a version reply and a keep-alive, as the router tests send them.
printf '\x00\x80\x80\x80\x40\x80\x80\x85\x00\x80\x80\x80\x48\x80\x80\x81\x00\x80\x80\x80\x41\x80\x80\x85' >"$seeds/keyer_frames/version"
# A LoTW report and an eQSL inbox (the first byte chooses the reader).
printf '\001<PROGRAMID:4>LoTW\n<APP_LoTW_LASTQSL:19>2024-03-31 02:30:00\n<eoh>\n<CALL:5>DL1AB<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20140301<TIME_ON:4>1234<QSL_RCVD:1>Y<eor>\n<APP_LoTW_EOF>\n' >"$seeds/confirmations/lotw"
printf '\000<PROGRAMID:21>eQSL.cc DownloadInBox\n<eoh>\n<CALL:5>DL1AB<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20140301<TIME_ON:4>1234<eor>\n' >"$seeds/confirmations/eqsl"
# Call-book replies.
printf '<?xml version="1.0"?><QRZDatabase><Callsign><call>DL1ABC</call><lat>52.5</lat><lon>13.4</lon><cqzone>14</cqzone></Callsign><Session><Key>k</Key></Session></QRZDatabase>' >"$seeds/lookup_xml/qrz"
printf '<?xml version="1.0"?><HamQTH><search><callsign>DL1ABC</callsign><latitude>52.5</latitude></search></HamQTH>' >"$seeds/lookup_xml/hamqth"
# Transceiver replies: the first byte chooses the type and stream, the second the cuts.
printf '\001\003IF00014070000     +00000000002000000;FA00014070000;' >"$seeds/trx_replies/kenwood"
printf '\002\005\xfe\xfe\xe0\x58\x03\x00\x40\x07\x14\x00\xfd' >"$seeds/trx_replies/icom"
printf '\032\007\x00\x11\x40\x70\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x00\x11\x40\x70' >"$seeds/trx_replies/ft100"
# A label layout as the designer writes it (some keys of each kind) and a paper-only template in inches.
mkdir -p "$seeds"/{label_layout,label_template}
plist_head='<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n<dict>\n'
printf "$plist_head"'\t<key>Talvor</key>\n\t<string>PaperAndLabel</string>\n\t<key>Version</key>\n\t<integer>1</integer>\n\t<key>Unit</key>\n\t<integer>0</integer>\n\t<key>PaperWidth</key>\n\t<string>210.0</string>\n\t<key>LabelWidth</key>\n\t<integer>198</integer>\n\t<key>Rows</key>\n\t<integer>7</integer>\n\t<key>HorGap</key>\n\t<string>2.5</string>\n\t<key>LabelMargin</key>\n\t<string>12,7</string>\n\t<key>ToRadioTop</key>\n\t<string>16 px</string>\n\t<key>ToRadioBold</key>\n\t<true/>\n\t<key>IsGladText</key>\n\t<string>Nelbrand is glad to confirm the following QSO(s)</string>\n\t<key>HeaderFont</key>\n\t<string>Andale Mono</string>\n</dict>\n</plist>\n' >"$seeds/label_layout/layout.plist"
printf "$plist_head"'\t<key>Talvor</key>\n\t<string>LabelFormat</string>\n\t<key>Version</key>\n\t<integer>1</integer>\n\t<key>Unit</key>\n\t<integer>1</integer>\n\t<key>PaperWidth</key>\n\t<string>8.500</string>\n\t<key>PaperHeigth</key>\n\t<string>11.000</string>\n\t<key>Columns</key>\n\t<integer>2</integer>\n\t<key>UpperGap</key>\n\t<string>0.500</string>\n\t<key>LabelMargin</key>\n\t<string>10</string>\n</dict>\n</plist>\n' >"$seeds/label_template/letter.plist"
plistutil -i "$seeds/label_layout/layout.plist" -o "$seeds/label_layout/layout.bplist" -f bin >/dev/null 2>&1 || true
# And one with numbers no page can hold, as the tests' damaged layouts have them.
sed -e 's|<string>2.5</string>|<string>99999999999</string>|' -e 's|<string>16 px</string>|<string>-99999999999 px</string>|' \
  "$seeds/label_layout/layout.plist" >"$seeds/label_layout/huge.plist"
sed 's|<string>0.500</string>|<string>-99999999999</string>|' "$seeds/label_template/letter.plist" >"$seeds/label_template/huge.plist"

# A colour scheme with a value of another type under one of its keys, and the settings tests' file.
mkdir -p "$seeds"/{colour_scheme,net_file}
printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n\t<key>Talvor</key>\n\t<string>2009</string>\n\t<key>WinBGColour</key>\n\t<string>F3FFE7</string>\n\t<key>DXColour</key>\n\t<dict/>\n\t<key>RectBorderWidth</key>\n\t<integer>4</integer>\n</dict>\n</plist>\n' >"$seeds/colour_scheme/scheme"
cp "$plist_tests" "$seeds/colour_scheme/"
# A net file as the editor makes it, and one whose net another program made (no key, typed columns).
if command -v sqlite3 >/dev/null; then
  sqlite3 "$seeds/net_file/nets.rsd" 'create table "Monday"(callsign VarChar, name VarChar, qth VarChar, date Varchar, note VarChar, PRIMARY KEY(callsign));
    insert into "Monday" values('"'"'DL1ABC'"'"','"'"'Hans'"'"','"'"'Berlin'"'"','"'"'2026-12-28'"'"','"'"'first time'"'"'), ('"'"'G4XYZ'"'"','"'"'Jim'"'"',NULL,NULL,NULL);' >/dev/null
  sqlite3 "$seeds/net_file/other.rsd" 'create table Tuesday(callsign VarChar, name VarChar, qth VarChar, date DATE, note INTEGER);
    insert into Tuesday values('"'"'K1ABC'"'"','"'"'Bob'"'"','"'"'Boston'"'"',20261228,7), ('"'"'K1ABC'"'"','"'"'Rob'"'"',NULL,NULL,1.5);' >/dev/null
fi

# Media attachments: the first byte chooses the type (0 picture, 1 sound, 2 movie, 3 PDF, 4 text)
# and the call, the second the length of the file name that comes before the content.
mkdir -p "$seeds/media_attachment"
if command -v python3 >/dev/null; then
  python3 - "$seeds/media_attachment" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
def png(w, h, colour_type, depth, row):
    raw = b"".join(b"\0" + row for _ in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
def seed(name, kind, file, content):
    with open(out + "/" + name, "wb") as f:
        f.write(bytes([kind, len(file)]) + file + content)
seed("rgba", 0, b"card.png", png(3, 2, 6, 8, b"\x10\x80\xf0\x80" * 3))
seed("grey16", 0, b"grey.png", png(2, 2, 0, 16, b"\x12\x34\xff\xff"))
seed("gif", 8, b"dot.gif", b"GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
seed("svg", 16, b"logo.svg", b'<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="8" height="6" fill="#3a7" fill-opacity="0.5"/></svg>')
seed("text", 4, b"TextClip", "QSL via bureau, 73 de Jörg".encode())
seed("pdf", 3, b"card.pdf", b"%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n")
PY
fi
{ printf '\002\011clip.webm'; head -c 3000 "$src/logbook/media/tests/data/clip.webm"; } >"$seeds/media_attachment/webm"

# Web servers' answers (the first byte the framing: 0 chunked, 1 a length, 2 to the end, 3 raw;
# then the status, the extra headers, the last chunk's line, the trailers, the chunks or body): the
# tests' chunked one, its last chunk's line ended by a carriage return and a backspace, and the
# same written raw.
mkdir -p "$seeds/http_answer"
printf '\000\000\003\000\001\004hello\002abc' >"$seeds/http_answer/chunked"
printf '\000\000\000\002\000\004hello' >"$seeds/http_answer/backspace"
printf '\001\005\000\001\000loaded' >"$seeds/http_answer/length"
printf '\003\000\000\000\000HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\010\r\n\r\n' >"$seeds/http_answer/raw"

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
  # Every target has a seed folder, even one without seeds: libFuzzer stops at a missing one.
  mkdir -p "$corpus" "$findings" "$seeds/$target"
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
