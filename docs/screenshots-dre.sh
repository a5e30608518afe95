#!/usr/bin/env bash
# Takes the screenshots of "DRE – Forma da Lei" in docs/ again, under Xvfb with openbox, in
# Portuguese, on the demo database (after scripts/build and scripts/demo):
#   dre-mapeamento.png  "Mapeamento da DRE", opened with the form's button "Mapeamento da DRE..."
#   dre-menu.png        the statement preview's context menu with "DRE – Forma da Lei" and
#                       "Mapeamento da DRE"
#   dre-legal.png       the preview of "DRE – Forma da Lei", from that menu
#   dre-contas.png      the accounts of a line, from a double click on it
# Needs the Debian packages xvfb openbox xdotool x11-apps imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
docs=$PWD/docs
display=${SCREENSHOT_DISPLAY:-:58}

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids=("$!")
cleanup() { kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=("$!")
sleep 1

window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
shoot() { # window, file
    sleep 1
    import -frame -window "$1" "$docs/$2"
    echo "$docs/$2"
}
other() { # the visible window named like $1 that is not $2
    local found=""
    for _ in $(seq 50); do
        found=$(xdotool search --onlyvisible --name "$1" | grep -vx "$2" | head -1 || true)
        [ -n "$found" ] && break
        sleep 0.2
    done
    echo "$found"
}

LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 build/apps/host/korva-host --db build/demo >/dev/null 2>&1 &
pids+=("$!")
form=$(window '^Demonstrativo de Resultado Anual$')
xdotool windowactivate --sync "$form"
sleep 1
xdotool key Tab   # leaves the company box: the branches are filled in
sleep 0.5
xdotool mousemove --window "$form" 455 308 click 1   # "Mapeamento da DRE..."
mapa=$(window '^Mapeamento da DRE$')
shoot "$mapa" dre-mapeamento.png
xdotool key Escape
sleep 0.5

xdotool windowactivate --sync "$form"
xdotool key alt+v
preview=$(window '^Visualiza')
sleep 1
xdotool mousemove --window "$preview" 700 500 click 3
sleep 0.5
xdotool key Down Down Down Down Down Down   # "DRE – Forma da Lei", after "Conciliação do resultado"
import -window root -crop 1280x720+0+0 +repage "$docs/dre-menu.png"
echo "$docs/dre-menu.png"
xdotool key Return
dre=$(other '^Visualiza' "$preview")
shoot "$dre" dre-legal.png

xdotool mousemove --window "$dre" 500 640 click --repeat 2 --delay 80 1   # the line 3.T03 of the DRE
contas=$(window '^Contas da linha')
shoot "$contas" dre-contas.png
xdotool key Escape
sleep 0.5
xdotool key Escape
sleep 0.5
xdotool key Escape
