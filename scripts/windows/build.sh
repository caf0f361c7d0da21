#!/bin/bash
# `make windows`: both programs cross-built for 64-bit Windows against a static Qt, then the
# zip (the programs, stripped, a README and the licence; nothing else is needed beside them)
# and the installer.
#
#   scripts/windows/build.sh [build folder]
#
# JOBS: parallel jobs for the programs (default 4); QT_JOBS: for the first Qt build (default 8).
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build-windows}
# makensis reads the staged files from its script's folder, so the build folder is named whole.
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${JOBS:-4}

"$repo/scripts/windows/deps.sh"
qt=$("$repo/scripts/windows/qt.sh" "${QT_JOBS:-8}" | tail -1)

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$qt" \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/WindowsToolchain.cmake" >/dev/null
cmake --build "$build" -j "$jobs" --target zelvatrin zelvatrin-cli

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=zelvatrin-$version
rm -rf "${build:?}/$name" "$build/$name-windows-x64.zip" "$build/$name-setup.exe"
cmake --install "$build" --prefix "$build/$name" --strip >/dev/null
(cd "$build" && zip -q -X -r "$name-windows-x64.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$build/$name" -DICON="$repo/packaging/windows/zelvatrin.ico" \
         -DOUTFILE="$build/$name-setup.exe" "$repo/packaging/windows/zelvatrin.nsi"
echo "Windows build: $build/$name-windows-x64.zip and $build/$name-setup.exe"
