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

# A first settings file with folding on, so that the sample shows its folds.
# A settings file already there is a person's own and stays as it is.
ini=$base/Config/Tintpad.ini
if [ ! -e "$ini" ] && [ ! -L "$ini" ]; then
  mkdir -p "$base/Config"
  printf '[Settings]\r\nFoldLoops=1\r\nFoldComments=1\r\nFoldConditions=1\r\nFoldMethods=1\r\nFoldCustomBlocks=1\r\n' > "$ini"
fi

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
