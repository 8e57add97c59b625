#!/bin/sh
# A stand-in for the LoTW signing program tqsl, for the tests: records its arguments, one per line,
# in $FAKE_TQSL_ARGS (when set), writes the signed file beside its input (the argument before "-x",
# with ".tq8" for ".adif"): a few bytes, none when FAKE_TQSL_TQ8 is "empty", no file when it is
# "none"; waits $FAKE_TQSL_SLEEP seconds when set; then exits with $FAKE_TQSL_EXIT (0 by default).
if [ -n "$FAKE_TQSL_ARGS" ]; then
    : > "$FAKE_TQSL_ARGS"
    for a in "$@"; do printf '%s\n' "$a" >> "$FAKE_TQSL_ARGS"; done
fi
input=""
prev=""
for a in "$@"; do
    if [ "$a" = "-x" ]; then input="$prev"; fi
    prev="$a"
done
if [ -n "$input" ] && [ "$FAKE_TQSL_TQ8" != "none" ]; then
    out="${input%.adif}.tq8"
    if [ "$FAKE_TQSL_TQ8" = "empty" ]; then
        : > "$out"
    else
        printf 'TQ8 signed %s\n' "$(wc -l < "$input")" > "$out"
    fi
fi
if [ -n "$FAKE_TQSL_SLEEP" ]; then sleep "$FAKE_TQSL_SLEEP"; fi
exit "${FAKE_TQSL_EXIT:-0}"
