#!/bin/bash
# Installs the Debian packages the Windows build needs when run as root; otherwise prints the
# apt-get line, as `make test` does for the Linux build.
#
#   scripts/windows/deps.sh
set -euo pipefail

packages=(cmake make g++ qtbase5-dev g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 fonts-wine nsis
          xz-utils dpkg-dev xvfb zip unzip xdotool imagemagick fonts-liberation)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" != 0 ]; then
    echo "Some packages for the Windows build are missing. Install them with:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
