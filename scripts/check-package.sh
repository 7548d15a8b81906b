#!/usr/bin/env bash
# Builds the Debian package, installs it the way an office would
# (apt-get install ./dorv_*.deb), tries the installed programs in a scratch
# folder and removes the package again. Not part of the test command: it
# changes the system's packages, so it needs root or sudo.
#   bash scripts/check-package.sh        (build tree: build-deb/, or DORV_PACKAGE_BUILD)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${DORV_PACKAGE_BUILD:-$root/build-deb}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
fail() { echo "check-package: FAILED: $*" >&2; exit 1; }
installed() { dpkg-query -W -f='${Status}' dorv 2>/dev/null | grep -q 'install ok installed'; }

# Never replace or remove an installation that was there before.
if installed; then
  fail "dorv is installed already; remove it first (apt-get remove dorv)"
fi

bash "$root/scripts/install-deps.sh"

# A build tree of its own, without tests and benchmarks: only what the package holds.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DDORV_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/dorv_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/dorv_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single dorv_*.deb"
deb="${debs[0]}"

echo "== dpkg-deb -I $(basename "$deb")"
info="$(dpkg-deb -I "$deb")"
echo "$info"
depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite \
           libqt6sql6-psql fonts-noto-core fonts-noto-ui-core qt6-translations-l10n; do
  [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]] || fail "the package does not depend on $dep"
done

echo "== dpkg-deb -c $(basename "$deb")"
contents="$(dpkg-deb -c "$deb")"
echo "$contents"
for f in ./usr/bin/dorv ./usr/bin/dorv-admin ./usr/share/applications/dorv.desktop \
         ./usr/share/icons/hicolor/scalable/apps/dorv.svg ./usr/share/man/man1/dorv-admin.1.gz; do
  grep -q " $f\$" <<<"$contents" || fail "$f is missing from the package"
done
if [ -d "$root/reports/Default Reports" ]; then
  grep -q " ./usr/share/dorv/Default Reports/" <<<"$contents" || fail "the report folders are missing"
fi

scratch="$(mktemp -d /tmp/dorv-package.XXXXXX)"
cleanup() {
  if installed; then $SUDO apt-get purge -y dorv >/dev/null 2>&1 || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "== apt-get install ./$(basename "$deb")"
(cd "$build" && $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y "./$(basename "$deb")")
installed || fail "the package did not install"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/dorv.desktop || fail "the desktop entry is not valid"
fi
if command -v man >/dev/null; then
  [ "$(man -w dorv-admin)" = /usr/share/man/man1/dorv-admin.1.gz ] || fail "man does not find dorv-admin"
  warnings="$(MANWIDTH=80 man --warnings -l /usr/share/man/man1/dorv-admin.1.gz 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "the manual page has roff warnings: $warnings"
fi
fonts="$(fc-list : family)"
grep -q "Noto Naskh Arabic" <<<"$fonts" || fail "the Persian fonts did not come with the package"

echo "== dorv-admin init and demo in $scratch"
cd "$scratch"
/usr/bin/dorv-admin init
/usr/bin/dorv-admin demo
users="$(/usr/bin/dorv-admin user list)"
[ -n "$users" ] || fail "the demo office has no users"
# The PostgreSQL driver is a run-time plugin: try it on a throwaway server, in
# a database "dorv" as an office would make it, and see that the server itself
# keeps a demo clerk to their own rows and password (no built-in password).
(cd / && DORV_ADMIN=/usr/bin/dorv-admin bash "$root/scripts/with-pg.sh" bash "$root/scripts/check-pg-roles.sh")

# The desktop entry's command, as the menu would start it, with the field codes
# dropped; it must still be running after a few seconds.
exec_line="$(sed -n 's/^Exec=//p' /usr/share/applications/dorv.desktop | head -n 1)"
exec_line="$(sed -E 's/ ?%[fFuUick]//g' <<<"$exec_line")"
echo "== $exec_line (offscreen, 5 s)"
rc=0
env PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen timeout 5 $exec_line >"$scratch/dorv.log" 2>&1 || rc=$?
if [ "$rc" -ne 124 ]; then
  cat "$scratch/dorv.log" >&2
  fail "'$exec_line' ended with status $rc instead of running"
fi

echo "== apt-get purge dorv"
$SUDO apt-get purge -y dorv
! installed || fail "the package could not be removed"
[ ! -e /usr/bin/dorv ] && [ ! -e /usr/bin/dorv-admin ] || fail "files are left after the removal"
echo "check-package: passed"
