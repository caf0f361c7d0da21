#!/bin/bash
# Remakes the pictures of the README: the main window after converting a small file, the
# Settings window, and the Preview window of a second, larger print. Runs the real program on a virtual screen and drives it from the keyboard.
#
#   scripts/screenshots.sh [build folder] [scale]
#
# build folder: where `zelvatrin` was built (default: build); scale: the screen scale, for
# example 1.5 or 2 to see the window as a high-density screen shows it (default: 1).
# Needs: apt-get install xvfb xdotool imagemagick fonts-liberation (the form was drawn for
# Arial; Liberation Sans has its metrics, so the pictures show the texts as they fit there).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
scale=${2:-1}
program="$build/zelvatrin"
generate="$build/bench/zelvatrin-benchgen"
out="$repo/docs/screenshots"

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install xvfb xdotool imagemagick" >&2; exit 1; }
done
[ -x "$program" ] && [ -x "$generate" ] || { echo "no program at $program: build it first" >&2; exit 1; }
case "$(fc-match Arial 2>/dev/null || true)" in
    *Liberation*) ;;
    *) echo "note: Arial is drawn as $(fc-match -f '%{family}' Arial 2>/dev/null); fonts-liberation gives its metrics" >&2 ;;
esac

work=$(mktemp -d)
xvfb_pid=
app_pid=
finish() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# A screen of its own at 96 dots per inch, which Qt takes as scale 1; Xvfb picks a free
# display and writes its number.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# A home and a print folder of their own, so no real profile or cache is touched or shown.
mkdir -p "$work/home/Documents" "$work/prints"
cp "$repo/tests/fixtures/ui/twotone.gcode" "$work/prints/"
# A print of two nozzles with many layers, made by the benchmark's generator (same bytes each time).
"$generate" "$work/prints/tower.gcode" 3 7

# Waits until a window with exactly this title is shown and prints its id.
window() {
    xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}
# Keys go to the window that has the focus; there is no window manager to give it.
keys() {
    xdotool windowfocus --sync "$1"
    shift
    xdotool "$@"
}

# The file dialog opens in the documents folder or at the last file, so the prints are typed
# with their full paths.
cd "$work/prints"
env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work" \
    QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_SCALE_FACTOR="$scale" \
    "$program" >"$work/program.log" 2>&1 &
app_pid=$!

main=$(window "Zelvatrin 3.07")
# Select has the focus.
keys "$main" key space
dialog=$(window select)
keys "$dialog" type --delay 20 "$work/prints/twotone.gcode"
keys "$dialog" key Return
# The scan writes the file into the cache and gives the convert button the focus.
cache="$work/home/Documents/Zelvatrin/ZV_CACHE"
for _ in $(seq 100); do grep -q twotone.gcode "$cache" 2>/dev/null && break; sleep 0.1; done
keys "$main" key space
# Done when the output ends as the converted fixture ends; then the pane has its last line.
output="$work/prints/ZV_twotone.gcode"
last=$(tail -n 1 "$repo/tests/fixtures/ui/ZV_twotone.gcode")
for _ in $(seq 100); do [ "$(tail -n 1 "$output" 2>/dev/null)" = "$last" ] && break; sleep 0.1; done
[ "$(tail -n 1 "$output" 2>/dev/null)" = "$last" ] || { echo "the conversion did not finish" >&2; cat "$work/program.log" >&2; exit 1; }
sleep 1
mkdir -p "$out"
# No time stamps in the files, so a remake of an unchanged window changes no byte.
shot() { import -window "$1" -define png:exclude-chunks=date,time "$2"; }
shot "$main" "$out/main-window.png"

# Settings is a link-like button without keyboard focus: click its middle.
scaled() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }'; }
xdotool mousemove --window "$main" "$(scaled 288)" "$(scaled 21)" click 1
settings=$(window "Settings  \\|  Zelvatrin")
sleep 1
shot "$settings" "$out/settings.png"
xdotool windowclose "$settings"

# A second conversion in the same run, then its preview.
keys "$main" key space
dialog=$(window select)
keys "$dialog" type --delay 20 "$work/prints/tower.gcode"
keys "$dialog" key Return
for _ in $(seq 100); do grep -q tower.gcode "$cache" 2>/dev/null && break; sleep 0.1; done
keys "$main" key space
tower="$work/prints/ZV_tower.gcode"
# Written whole or not at all, so there is an output only once the conversion is done.
for _ in $(seq 300); do [ -f "$tower" ] && break; sleep 0.1; done
sleep 1
xdotool mousemove --window "$main" "$(scaled 241)" "$(scaled 21)" click 1
preview=$(window "ZV_tower.gcode  \\|  Preview  \\|  Zelvatrin")
sleep 3
# A layer a third of the way down from the top, over the layers below it, zoomed in on the
# print's middle with three steps of the wheel.
keys "$preview" key End Page_Down Page_Down Page_Down
sleep 2
xdotool mousemove --window "$preview" "$(scaled 340)" "$(scaled 330)"
xdotool click 4 click 4 click 4
sleep 3
shot "$preview" "$out/preview.png"
echo "wrote $out/main-window.png, $out/settings.png and $out/preview.png"
