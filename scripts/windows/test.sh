#!/bin/bash
# `make test-windows`: the Windows build's tests under wine, on a throwaway wine prefix and a
# virtual screen of its own; then the Windows zelvatrin-cli.exe over the test fixtures and
# generated prints, each output compared byte for byte with the Linux build's (the line of the
# conversion time aside); then the installer, installed silently, its program converting, and
# uninstalled.
#
#   scripts/windows/test.sh <Windows build folder> <Linux build folder> [folder of more prints]
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
windows=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
prints=${3:-}
jobs=${JOBS:-4}

export WINE=${WINE:-/usr/lib/wine/wine64}
export WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# No downloads of wine's .NET and browser parts, no menu entries on this machine.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
xvfb_pid=
finish() {
    "$WINESERVER" -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

# wine's desktop process keeps the screen of the first wine call in a prefix, so the virtual
# screen comes first.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
exec 3>&-

wine() { "$WINE" "$@"; }
winepath() { "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

echo "== A fresh wine prefix"
# The prefix's Documents, Desktop and the like lead into this home, not the real one.
mkdir -p "$work/home"
export HOME="$work/home"
wine wineboot --init >/dev/null 2>&1
"$WINESERVER" -w
# Documents inside the home that each test makes for itself (ZV_TEST_HOME), as Linux's tests
# point HOME there.
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
    /v Personal /t REG_EXPAND_SZ /d '%ZV_TEST_HOME%\Documents' /f >/dev/null 2>&1

# wine keeps variables named QT_... from its programs; WINEQT_... reach them without the WINE.
# The headless platform draws with the fonts of one folder: those the Linux tests use.
mkdir -p "$work/fonts"
ln -s /usr/share/fonts/truetype/liberation/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf "$work/fonts/"
export WINEQT_QPA_FONTDIR=$(winepath "$work/fonts")
# The tests' results on standard output, not in the debugger's log, where Qt writes them on
# Windows when there is no console.
export WINEQT_FORCE_STDERR_LOGGING=1

failed=0
echo "== The tests under wine"
cmake -S "$repo" -B "$windows" -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE" >/dev/null
cmake --build "$windows" -j "$jobs"
cat "$windows/tests/left-out-on-windows.txt"
# wine's desktop program, started by the first test that uses the window system, would keep that
# test's output open, so ctest would wait for it until its time ran out: started here instead.
wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
sleep 3
(cd "$windows" && ctest --output-on-failure -j "$jobs") || failed=1
# A program that a failed or timed-out test left running would keep every later wait open.
"$WINESERVER" -k 2>/dev/null || true

echo "== The window on wine's own platform at 100, 125 and 150 %"
# Windows has Arial and Consolas and wine has not: it would draw the window in the first font it
# finds (a mathematical one here, whose lines are four times as tall). Their metric twins stand in.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Consolas /t REG_SZ /d 'Liberation Mono' /f >/dev/null 2>&1
pictures="$windows/window-pictures"
rm -rf "$pictures"
for scale in 100:96 125:120 150:144; do
    percent=${scale%:*}
    # The screen's scale as Windows' display settings set it; read when a program starts.
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${scale#*:}" /f >/dev/null 2>&1
    "$WINESERVER" -w
    mkdir -p "$pictures/$percent"
    if ZV_WINDOW_PICTURES=$(winepath "$pictures/$percent") timeout 120 "$WINE" "$windows/tests/tst_fontfit.exe" \
           -platform windows -o "$(winepath "$work/fontfit.txt"),txt" >/dev/null 2>&1; then
        echo "every text whole and apart at $percent %"
    else
        cat "$work/fontfit.txt" 2>/dev/null
        echo "texts cut or run together at $percent %"
        failed=1
    fi
    "$WINESERVER" -k 2>/dev/null || true
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
echo "Pictures of the window: $pictures"

echo "== zelvatrin-cli.exe against the Linux build"
compare() { # <folder of sources> <label>
    local from=$1 label=$2 source name
    for run in linux windows; do
        mkdir -p "$work/$run/home/Documents" "$work/$run/$label"
        find "$from" -maxdepth 1 -type f -name '*.gcode' ! -name 'ZV_*' -exec cp {} "$work/$run/$label/" \;
    done
    for source in "$work/linux/$label"/*.gcode; do
        [ -e "$source" ] || continue
        name=$(basename "$source")
        HOME="$work/linux/home" XDG_DOCUMENTS_DIR= "$linux/zelvatrin-cli" -q "$source" >/dev/null 2>&1 || true
        ZV_TEST_HOME=$(winepath "$work/windows/home") \
            wine "$windows/zelvatrin-cli.exe" -q "$(winepath "$work/windows/$label/$name")" >/dev/null 2>&1 || true
        local a="$work/linux/$label/ZV_$name" b="$work/windows/$label/ZV_$name"
        if [ ! -e "$a" ] && [ ! -e "$b" ]; then
            echo "same: $label/$name (converted by neither)"
        elif cmp -s <(sed 's/^; Conversion time: .*/; Conversion time:/' "$a") \
                    <(sed 's/^; Conversion time: .*/; Conversion time:/' "$b"); then
            echo "same: $label/$name"
        else
            echo "DIFFERENT: $label/$name"
            failed=1
        fi
    done
}
for folder in "$repo"/tests/fixtures/*/; do
    compare "$folder" "fixtures-$(basename "$folder")"
done
mkdir -p "$work/generated"
for seed in 1 2 3; do
    "$linux/bench/zelvatrin-benchgen" "$work/generated/generated-$seed.gcode" 4 "$seed" >/dev/null
done
compare "$work/generated" generated
[ -n "$prints" ] && compare "$prints" prints

echo "== The installer"
setup=$(ls "$windows"/zelvatrin-*-setup.exe)
wine "$setup" /S
"$WINESERVER" -w
installed=$(find "$WINEPREFIX/drive_c/users" -maxdepth 5 -type d -path '*/AppData/Local/Programs/Zelvatrin' | head -1)
[ -n "$installed" ] || { echo "nothing installed in AppData\Local\Programs"; installed=/nonexistent; }
for file in zelvatrin.exe zelvatrin-cli.exe README.txt LICENSE.txt uninstall.exe; do
    [ -f "$installed/$file" ] || { echo "not installed: $file"; failed=1; }
done
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvatrin' /v UninstallString >/dev/null 2>&1 ||
    { echo "no entry in Apps & features"; failed=1; }
mkdir -p "$work/installed"
cp "$repo/tests/fixtures/ui/twotone.gcode" "$work/installed/"
ZV_TEST_HOME=$(winepath "$work/windows/home") \
    wine "$installed/zelvatrin-cli.exe" -q "$(winepath "$work/installed/twotone.gcode")" >/dev/null 2>&1 || true
if cmp -s <(sed 's/^; Conversion time: .*//' "$work/installed/ZV_twotone.gcode" 2>/dev/null) \
          <(sed 's/^; Conversion time: .*//' "$work/linux/fixtures-ui/ZV_twotone.gcode"); then
    echo "the installed zelvatrin-cli.exe converts as the Linux build"
else
    echo "the installed zelvatrin-cli.exe did not convert as the Linux build"
    failed=1
fi
# _?= runs the uninstaller in place and waits for it (it cannot remove itself then).
wine "$installed/uninstall.exe" /S "_?=$(winepath "$installed")"
"$WINESERVER" -w
[ ! -e "$installed/zelvatrin.exe" ] || { echo "the uninstaller left the program"; failed=1; }
! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvatrin' >/dev/null 2>&1 ||
    { echo "the uninstaller left the entry in Apps & features"; failed=1; }

[ "$failed" = 0 ] && echo "test-windows: all passed" || echo "test-windows: FAILED"
exit "$failed"
