#!/usr/bin/env bash
# Sets up if needed (Debian packages, build) and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
