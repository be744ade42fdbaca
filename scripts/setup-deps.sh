#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the run need. Quiet when all is present.
set -euo pipefail
PACKAGES=(clang clang-format g++ cmake ninja-build qt6-base-dev qt6-qpa-plugins qcoro-qt6-dev qtkeychain-qt6-dev
  qt6-pdf-dev qt6-httpserver-dev libzxing-dev qt6-connectivity-dev qt6-multimedia-dev qt6-svg-dev
  nlohmann-json3-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-dejavu-core xvfb
  poppler-utils dbus gnome-keyring libsecret-1-0 libsecret-tools libbenchmark-dev ccache
  fonts-material-design-icons-iconfont fonts-noto-color-emoji libpocketsphinx3 pocketsphinx-en-us espeak-ng)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
