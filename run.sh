#!/usr/bin/env bash
# Builds the suite (release, no sanitizers) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/app/qiv-vorn-utilities "$@"
