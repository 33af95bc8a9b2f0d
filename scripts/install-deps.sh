#!/usr/bin/env bash
# Installs the Debian 12 packages the game, server, tests and tools need; does nothing when all are there.
set -euo pipefail
packages=(
  cmake ninja-build ccache mold pkg-config g++ clang clang-format python3
  libsdl2-dev libsdl2-image-dev libepoxy-dev libgles-dev libegl-dev libgl1-mesa-dri
  libglm-dev libbullet-dev libopenal-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev libutf8proc-dev
  nlohmann-json3-dev zlib1g-dev libfmt-dev libspdlog-dev libcli11-dev
  libasio-dev libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-play fonts-dejavu-core fonts-wqy-microhei fonts-font-awesome
  xvfb xauth xdotool
  python3-fonttools
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "error: not root and no sudo; install the packages above by hand" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
