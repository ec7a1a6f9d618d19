#!/usr/bin/env bash
# Installs what is missing, builds, and starts tintpad-configurator on the
# bundled sample configuration. Without a display it runs offscreen, opens a
# module, writes a screenshot and prints its path.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

app=build/bin/tintpad-configurator
plugins=build/plugins
base=${TINTPAD_BASE:-$PWD/out/base}
mkdir -p out

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot=$PWD/out/tintpad-configurator.png
  script=$PWD/out/run-offscreen.script
  cat > "$script" <<SCRIPT
open Глобальный модуль
screenshot $shot
SCRIPT
  "$app" --offscreen --plugins "$plugins" --base "$base" --script "$script" samples
  echo "screenshot: $shot"
else
  exec "$app" --plugins "$plugins" --base "$base" samples "$@"
fi
