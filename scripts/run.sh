#!/usr/bin/env bash
# Starts the window program from a build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
exec "$build/src/gui/morvel"
