#!/bin/sh
# Unpacks a built .deb into an empty root, as a user's machine would get it, and checks that
# it holds a working install whose dependencies came from the programs themselves.
# Usage: check-package.sh PACKAGE.deb
set -eu
deb=$1

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
one() { set -- $1; [ $# -eq 1 ] && [ -e "$1" ]; }

# A package must stay inside /usr; /usr/local belongs to the administrator.
stray=$(dpkg-deb -c "$deb" |
    awk '$6 != "./" && ($6 !~ /^\.\/usr\// || $6 ~ /^\.\/usr\/local\//) { print $6 }')
[ -z "$stray" ] || fail "files outside /usr or under /usr/local: $stray"

[ -x "$root/usr/bin/zelvatrin" ] || fail "no usr/bin/zelvatrin"
one "$root/usr/share/applications/*.desktop" || fail "not exactly one menu entry in usr/share/applications"
one "$root/usr/share/metainfo/*.metainfo.xml" || fail "not exactly one metadata file in usr/share/metainfo"
one "$root/usr/share/icons/hicolor/scalable/apps/*.svg" || fail "not exactly one icon in the hicolor theme"

# dpkg-shlibdeps fills Depends; an empty or hand-made list would miss the Qt libraries.
depends=$(dpkg-deb -f "$deb" Depends)
case $depends in
    *libqt5widgets5*) ;;
    *) fail "Depends does not name the Qt Widgets library: '$depends'" ;;
esac
for program in "$root"/usr/bin/*; do
    missing=$(ldd "$program" | grep 'not found' || true)
    [ -z "$missing" ] || fail "$(basename "$program") needs libraries this machine lacks: $missing"
done

# Run from the unpacked root: the program must work where the package puts it.
version=$(dpkg-deb -f "$deb" Version)
if [ -e "$root/usr/bin/zelvatrin-cli" ]; then
    if reported=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/zelvatrin-cli" --version 2>&1); then
        case $reported in
            *"$version"*) echo "zelvatrin-cli --version: $reported" ;;
            *) fail "zelvatrin-cli --version says '$reported', the package is $version" ;;
        esac
    else
        fail "zelvatrin-cli --version failed: $reported"
    fi
else
    echo "note: this build has no zelvatrin-cli, so its --version was not checked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$deb"): package checked"
