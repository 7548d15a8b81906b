#!/usr/bin/env bash
# Configures and builds everything into build/ (Ninja, release with debug info).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# When files were added or removed since the last build, the moc/uic step of an
# existing build tree can miss the new ones: make it rescan.
sources="$(find src tests bench -type f | sort | md5sum)"
if [ -f build/.source-list ] && [ "$(cat build/.source-list)" != "$sources" ]; then
  find build -path '*_autogen/timestamp' -delete
fi
cmake --build build --parallel "$(nproc)"
echo "$sources" > build/.source-list
