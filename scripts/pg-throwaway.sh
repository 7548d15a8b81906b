#!/usr/bin/env bash
# Sourced by the test script: starts a private PostgreSQL server in a temporary
# directory (as the postgres user, since the server refuses root), listening on
# its own socket only, and stops it and removes everything on exit.
pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
  echo "PostgreSQL server binaries not found" >&2
  return 1
fi
PG_TMP="$(mktemp -d /tmp/dorv-pg.XXXXXX)"
chmod 755 "$PG_TMP"
PG_USER="$(id -un)"
as_pg() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
  PG_USER=postgres
  chown postgres "$PG_TMP"
  as_pg() { runuser -u postgres -- "$@"; }
fi
PG_PORT=$(( 20000 + RANDOM % 20000 ))
pg_stop() {
  as_pg "$pg_bin/pg_ctl" -D "$PG_TMP/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_TMP"
}
trap pg_stop EXIT INT TERM
as_pg "$pg_bin/initdb" -D "$PG_TMP/data" -U "$PG_USER" -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
# The test user (a superuser) is trusted on the socket; every other role must
# give its password, so the stores' per-user login roles are really checked.
printf 'local all %s trust\nlocal all all scram-sha-256\n' "$PG_USER" >"$PG_TMP/data/pg_hba.conf"
as_pg "$pg_bin/pg_ctl" -D "$PG_TMP/data" -l "$PG_TMP/server.log" -w \
  -o "-p $PG_PORT -k $PG_TMP -c listen_addresses='' -c fsync=off" start >/dev/null
export DORV_TEST_PG_URL="postgresql://$PG_USER@localhost:$PG_PORT/postgres?host=$PG_TMP"
echo "Throwaway PostgreSQL on socket $PG_TMP port $PG_PORT"
