#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need, when missing.
set -euo pipefail
pkgs=(
  cmake g++ make pkg-config
  qtbase5-dev libqscintilla2-qt5-dev
  binutils-mingw-w64-x86-64
  python3 python3-fonttools fonts-dejavu-core
  fonts-urw-base35 qttranslations5-l10n
  libgtest-dev libbenchmark-dev
  g++-multilib
  xvfb xauth imagemagick
  strace
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
