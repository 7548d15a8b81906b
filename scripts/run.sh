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
      # Made under another name and moved in place only when complete, so an
      # interrupted first run leaves no store without logins behind.
      new="$db.new"
      rm -f "$new" "$new-wal" "$new-shm"
      admin() {
        "$root/build/dorv-admin" "$1" --database "$new" | while IFS= read -r line; do echo "${line//"$new"/"$db"}"; done
      }
      admin init
      admin demo
      mv "$new" "$db"
    fi
    ;;
esac
exec "$root/build/dorv" --database "$db" "$@"
