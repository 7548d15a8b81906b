#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the embedded store.
# On the first run (no Dorv.db in the current directory) a demo database is made
# and its logins are printed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
db="${DORV_DATABASE:-Dorv.db}"
case "$db" in
  postgres://*|postgresql://*) ;;
  *)
    if [ ! -e "$db" ]; then
      "$root/build/dorv-admin" init --database "$db"
      "$root/build/dorv-admin" demo --database "$db"
    fi
    ;;
esac
exec "$root/build/dorv" --database "$db" "$@"
