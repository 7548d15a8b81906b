#!/usr/bin/env bash
# Runs one command with a throwaway PostgreSQL server for the tests, e.g.
#   bash scripts/with-pg.sh build/tests/tst_store
set -euo pipefail
source "$(dirname "$0")/pg-throwaway.sh"
"$@"
