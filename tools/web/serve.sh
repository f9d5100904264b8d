#!/usr/bin/env bash
# Serves the built page on this machine only: tools/web/serve.sh [PORT] (default 8019), then
# open http://127.0.0.1:PORT/ in a browser. Builds it first when build-web/site is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
port="${1:-8019}"
[ -f "$root/build-web/site/schoolday.wasm" ] || { "$root/tools/web/setup.sh" && "$root/tools/web/build.sh"; }
echo "School Day: open http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec /usr/bin/python3 "$root/tools/web/serve.py" --bind 127.0.0.1 --port "$port" "$root/build-web/site"
