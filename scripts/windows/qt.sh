#!/bin/bash
# Builds a static Qt 5 for 64-bit Windows from Debian's own qtbase source, once, into a cache
# folder outside the checkout, and prints the folder it is installed in (the last line of the
# output). A build whose Qt version and options are unchanged is reused.
#
#   scripts/windows/qt.sh [jobs]
#
# QT_WINDOWS_CACHE sets the cache folder (default: $XDG_CACHE_HOME/zelvatrin/windows-qt).
set -euo pipefail

jobs=${1:-8}
cache=${QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvatrin/windows-qt}
triple=x86_64-w64-mingw32
source_package=qtbase-opensource-src

# Debian's source has no wintab.h, hence no tablet events; the program draws with QPainter
# only, so no OpenGL; the C++ runtime goes into each program, so nothing but the .exe is needed.
options=(-static -static-runtime -release -opensource -confirm-license
         -xplatform win32-g++ -device-option CROSS_COMPILE=$triple-
         -nomake examples -nomake tests -no-feature-tabletevent -no-opengl
         -no-dbus -no-icu -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz
         -no-sql-sqlite -no-sql-odbc -no-sql-psql -no-sql-mysql)

# Source entries, made from the machine's own binary entries, in a file of their own.
enable_source_entries() {
    local list=/etc/apt/sources.list.d/zelvatrin-deb-src.sources
    apt-cache showsrc "$source_package" 2>/dev/null | grep -q '^Package:' && return 0
    if [ "$(id -u)" != 0 ]; then
        echo "apt has no source entries: as root, add deb-src lines beside your deb lines and run apt-get update" >&2
        exit 1
    fi
    {
        for f in /etc/apt/sources.list.d/*.sources; do
            [ "$f" = "$list" ] || [ ! -e "$f" ] && continue
            sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/;p' "$f"
            echo
        done
    } > "$list.tmp"
    grep -hE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed 's/^[[:space:]]*deb[[:space:]]/deb-src /' >> "$list.lines" || true
    [ -s "$list.lines" ] && mv "$list.lines" "${list%.sources}.list" || rm -f "$list.lines"
    mv "$list.tmp" "$list"
    apt-get update -q >&2
}

enable_source_entries
version=$(apt-cache showsrc "$source_package" | sed -n 's/^Version: //p' | sort -V | tail -1)
compiler=$($triple-g++-posix -dumpfullversion)
key=$(printf '%s\n' "$version" "$compiler" "${options[@]}" | sha256sum | cut -c1-12)
prefix="$cache/qt-${version//[:~]/_}-$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/source" "$work/build"
echo "Getting the source of $source_package $version" >&2
(cd "$work/source" && apt-get source -q "$source_package=$version" >&2)
src=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d | head -1)
log="$work/build.log"
progress() {
    local start=$SECONDS
    while sleep 30; do
        printf 'Qt for Windows: %d of about 1500 files compiled, %d min\n' \
            "$(find "$work/build" -name '*.o' | wc -l)" $(((SECONDS - start) / 60)) >&2
    done
}
progress &
progress_pid=$!
trap 'kill $progress_pid 2>/dev/null' EXIT

echo "Building Qt $version for Windows into $prefix (about 20 minutes on 8 CPUs; log: $log)" >&2
cd "$work/build"
# configure builds qmake with make too.
export MAKEFLAGS=-j"$jobs"
if ! { "$src/configure" -prefix "$prefix" "${options[@]}" &&
       make -j"$jobs" &&
       make -j"$jobs" install; } > "$log" 2>&1; then
    tail -30 "$log" >&2
    echo "The Qt build failed; the whole log is $log" >&2
    exit 1
fi
# Qt's licence texts go with every program that has Qt linked in.
mkdir -p "$prefix/licenses"
cp "$src"/LICENSE.* "$prefix/licenses/"
touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
