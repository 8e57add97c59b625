#!/usr/bin/env bash
# What `make fuzz` needs beyond the build: clang and its libFuzzer runtime. Kept apart from the
# build's own set, so the build and the tests (and CI) do not pull in a second compiler.
exec "$(dirname "$0")/install-deps.sh" clang libclang-rt-14-dev
