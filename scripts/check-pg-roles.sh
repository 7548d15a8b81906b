#!/usr/bin/env bash
# The installed tool on a PostgreSQL server (DORV_TEST_PG_URL, a superuser):
# init and demo in a new database "dorv", then psql as the demo clerk's own
# role. Run by check-package.sh through with-pg.sh; DORV_ADMIN names the tool.
set -euo pipefail
admin="${DORV_ADMIN:-dorv-admin}"
fail() { echo "check-pg-roles: FAILED: $*" >&2; exit 1; }
psql -X -q "$DORV_TEST_PG_URL" -c "CREATE DATABASE dorv"
url="$(sed 's#/postgres?#/dorv?#' <<<"$DORV_TEST_PG_URL")"
"$admin" init --database "$url"
"$admin" demo --database "$url" >/dev/null
year="$("$admin" date to-jalali "$(date +%Y/%m/%d)" | cut -c1-4)"
sock="${url##*host=}"
port="${url##*:}"; port="${port%%/*}"
as_ali() { PGPASSWORD="$1" psql -X -A -t -h "$sock" -p "$port" -U dorv.ali -d dorv -c "$2" 2>/dev/null; }
[ "$(as_ali 1234 "select count(*) from TbPass")" = 4 ] || fail "the demo clerk cannot log in with its password"
! as_ali wrong "select 1" >/dev/null || fail "a wrong password opened the clerk's role"
! as_ali 1234 "select Pass from TbPass" >/dev/null || fail "the clerk read the password digests"
! as_ali 1234 "insert into TaeedTimSheet (Year, Month, PersonCode, TaeedKonnade1) values (1403, 1, 'ali', 'ali')" \
  >/dev/null || fail "the clerk approved a month"
if DORV_DB_PASSWORD=wrong "$admin" month approve --as sarparast --year "$year" --month 1 --person ali \
     --database "$url" >/dev/null 2>&1; then
  fail "dorv-admin --as took a wrong password"
fi
DORV_DB_PASSWORD=1234 "$admin" month approve --as sarparast --year "$year" --month 1 --person ali \
  --database "$url" >/dev/null || fail "dorv-admin --as refused the supervisor's password"
echo "check-pg-roles: passed"
