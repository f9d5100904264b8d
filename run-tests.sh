#!/usr/bin/env bash
# Sets up if needed (Debian packages, build) and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
# The browser tests (label web) need the page built: CI runs them after this (.ci/run).
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600 -LE web
