#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on SQLite and on a
# throwaway PostgreSQL server that lives only as long as this script.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
source "$root/scripts/pg-throwaway.sh"
# The tests see only the fonts the install script installs, on every machine.
export FONTCONFIG_FILE="$root/scripts/test-fonts.conf"
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
