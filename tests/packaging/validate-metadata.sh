#!/bin/sh
# Installs a build into a scratch root and checks the menu entry and the software-centre
# metadata there, as a desktop and a software centre would see them after `make install`.
# Usage: validate-metadata.sh BUILD_DIR APP_ID VERSION
set -eu
build_dir=$1 app_id=$2 version=$3

for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed (make test installs it)"
        exit 77
    fi
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build_dir" --prefix /usr >/dev/null

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
[ -f "$desktop" ] || fail "no menu entry at usr/share/applications/$app_id.desktop"
[ -f "$metainfo" ] || fail "no metadata at usr/share/metainfo/$app_id.metainfo.xml"
[ "$failures" -eq 0 ] || exit 1

# Hints are advice; warnings and errors are faults a desktop may act on.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejected the entry"
case $report in *error:* | *warning:*) fail "desktop-file-validate: $report" ;; esac
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejected the metadata"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree rejected the install tree"

# Each name must resolve to a file the install put in place, or the menu shows a dead entry.
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -n "$program" ] && [ -x "$root/usr/bin/$program" ] || fail "Exec=$program is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -n "$icon" ] && [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "Icon=$icon is not an installed icon"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ "$launchable" = "$app_id.desktop" ] || fail "metadata launches '$launchable', not $app_id.desktop"
# Software centres find a program by the binaries the metadata provides: the two lists must agree.
provided=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo" | sort)
installed=$(ls "$root/usr/bin" | sort)
[ "$provided" = "$installed" ] ||
    fail "metadata provides '$(echo $provided)' but the install has '$(echo $installed)' in usr/bin"
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] || fail "newest release in the metadata is '$newest', the project is $version"

[ "$failures" -eq 0 ]
