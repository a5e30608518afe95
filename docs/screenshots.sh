#!/usr/bin/env bash
# Takes the screenshots in docs/ again, under a real X server (Xvfb) with a window manager
# (openbox), in Portuguese, on the demo database:
#   form.png              the form after leaving the company box, "Desconsiderar movimento de
#                         encerramento do exercício" checked
#   form-encerramento.png the same with the option off: the hint that 2024 is closed
#   form-bloqueio.png     the form while its statement waits for the database another program
#                         holds locked: the line on its status line
#   lookup-filiais.png    the branch lookup (F3 in "Filial") with the company's branches
#   preview.png           the preview of that job: the top of the page, the thumbnails beside it
#   preview-page-end.png  the end of the page: the "Resultado" line and the footer
#   salvar-pdf.png        "Salvar PDF" (Ctrl+S) in the preview: the save dialog proposing the
#                         statement's name ("DRE-1-<ano>.pdf") in the last folder used
#   preview-teclado.png   the pages reached with Tab, a line highlighted with Down, and the
#                         context menu opened with the Menu key, naming that line
#   print-dialog.png      Qt's print dialog, from the preview's "Imprime"
#   analise.png           the preview of the horizontal and vertical analysis, from the statement
#                         preview's context menu "Análise horizontal e vertical"
#   analise-menu.png      that context menu
#   analise-base.png      the analysis preview's "Base da análise vertical…": its lines narrowed
#                         by the filter
#   analise-conciliacao.png the analysis against 3.1, "Conciliação do resultado" switched on in its
#                         menu: its last page
#   razao.png             the preview of "Razão da Conta", from a double click on a line of the
#                         statement's preview
#   conciliacao.png       the statement's last page with "Conciliação do resultado", switched on
#                         in the preview's context menu
#   erro.png              the error dialog after Ctrl+C, as the error dialog's test leaves it on
#                         the same X server
#   progresso.png         the progress bar of a PDF write with "Cancelar", as the save test
#                         leaves it on the same X server (just before it cancels)
# Needs the Debian packages xvfb openbox xdotool x11-apps imagemagick; run after scripts/build and
# scripts/demo. Each window is taken with its frame.
set -euo pipefail
cd "$(dirname "$0")/.."
docs=$PWD/docs
display=${SCREENSHOT_DISPLAY:-:57}

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=("$xvfb")
cleanup() { kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY=$display
# The form's remembered choices of this run only, never the user's.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=("$!")
sleep 1

# The window whose title matches, once it is mapped.
window() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
shoot() { # window, file
    sleep 1
    import -frame -window "$1" "$docs/$2"
    echo "$docs/$2"
}

LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 build/apps/host/korva-host --db build/demo >/dev/null 2>&1 &
pids+=("$!")
form=$(window '^Demonstrativo de Resultado Anual$')
xdotool windowactivate --sync "$form"
sleep 1
xdotool key Tab   # leaves the company box: the branches are filled in
sleep 0.5
xdotool mousemove --window "$form" 141 197 click 1   # "Desconsiderar movimento ..."
xdotool mousemove --window "$form" 300 40           # the pointer off the controls
shoot "$form" form.png
xdotool mousemove --window "$form" 141 197 click 1   # the option off again: 2024 is closed
xdotool mousemove --window "$form" 300 40
shoot "$form" form-encerramento.png
xdotool mousemove --window "$form" 141 197 click 1
xdotool mousemove --window "$form" 300 40

# Another program holds the database while the statement runs (3.5 s, within the form's wait).
python3 - "$PWD/build/demo/korva_fis.db" <<'PY' &
import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute('BEGIN EXCLUSIVE')
time.sleep(3.5)
c.execute('ROLLBACK')
PY
locker=$!
sleep 0.5
xdotool windowactivate --sync "$form"
xdotool key alt+v
sleep 1.5
import -frame -window "$form" "$docs/form-bloqueio.png"
echo "$docs/form-bloqueio.png"
wait "$locker"
window '^Visualiza' >/dev/null   # the statement went on: its preview, closed again
sleep 1
xdotool key Escape
sleep 1

xdotool mousemove --window "$form" 150 100 click 1  # into "Filial"
xdotool key End F3
lookup=$(window '^Pesquisa')
shoot "$lookup" lookup-filiais.png
xdotool key Escape
sleep 0.5

xdotool windowactivate --sync "$form"
xdotool key alt+v
preview=$(window '^Visualiza')
shoot "$preview" preview.png
xdotool key End          # the page box scrolls to the bottom of the page
shoot "$preview" preview-page-end.png
xdotool key ctrl+s       # "Salvar PDF"
dialog=$(window '^Salvar PDF')
shoot "$dialog" salvar-pdf.png
xdotool key Escape
sleep 0.5

xdotool key Home Tab Tab     # the zoom list, then the pages: the first line highlighted
sleep 0.3
xdotool key Down Down Down Menu   # the fourth line, and the menu from the keyboard
sleep 0.5
import -window root -crop 1280x720+0+0 +repage "$docs/preview-teclado.png"
echo "$docs/preview-teclado.png"
xdotool key Escape
sleep 0.3
xdotool key shift+Tab shift+Tab   # back to the page box

xdotool key Home
xdotool mousemove --window "$preview" 700 500 click 3   # the context menu, over the page
sleep 0.5
xdotool key Down Down Down   # "Imprime", "Exportar planilha", "Análise horizontal e vertical"
import -window root -crop 1280x720+0+0 +repage "$docs/analise-menu.png"
echo "$docs/analise-menu.png"
xdotool key Return
analise=""
for _ in $(seq 50); do
    analise=$(xdotool search --onlyvisible --name '^Visualiza' | grep -vx "$preview" | head -1 || true)
    [ -n "$analise" ] && break
    sleep 0.2
done
shoot "$analise" analise.png
# "Base da análise vertical…" from the analysis preview's menu (Shift+F10): the lines, narrowed
# to "3.1" typed into the filter.
xdotool key shift+F10
sleep 0.5
xdotool key Down Down Down Return   # "Imprime", "Exportar planilha", "Base da análise vertical…"
base=$(window '^Base da an')
xdotool type --delay 80 "3.1"
shoot "$base" analise-base.png
xdotool key Return       # the analysis laid out again against 3.1
sleep 1
# ... and "Conciliação do resultado" switched on there: the section under its "Resultado" line.
xdotool key shift+F10
sleep 0.5
xdotool key Down Down Down Down Return   # "Razão da conta" greyed off a line: skipped
sleep 1
xdotool key ctrl+End Home   # the last page, from its top
shoot "$analise" analise-conciliacao.png
xdotool key Escape       # back to the statement's preview
sleep 0.5
xdotool windowactivate --sync "$preview"

xdotool mousemove --window "$preview" 500 560 click --repeat 2 --delay 80 1   # a line of the page
razao=""
for _ in $(seq 50); do
    razao=$(xdotool search --onlyvisible --name '^Visualiza' | grep -vx "$preview" | head -1 || true)
    [ -n "$razao" ] && break
    sleep 0.2
done
shoot "$razao" razao.png
xdotool key Escape       # back to the statement's preview
sleep 0.5
xdotool windowactivate --sync "$preview"

xdotool key ctrl+p
dialog=$(window '^Imprimir')
shoot "$dialog" print-dialog.png
xdotool key Escape
sleep 0.5

# "Conciliação do resultado" switched on: the report is laid out again with the section after
# the "Resultado" line, on its last page.
xdotool windowactivate --sync "$preview"
xdotool mousemove --window "$preview" 140 500 click 3   # beside the page: no line, "Razão da conta" greyed
sleep 0.5
xdotool key Down Down Down Down Return   # the fourth entry, after "Análise horizontal e vertical"
sleep 1
xdotool key ctrl+End Home   # the last page, from its top
shoot "$preview" conciliacao.png
xdotool key Escape
sleep 0.5
xdotool key alt+s

# The error dialog, from its own test on the same display (SQLite half; the picture is taken
# after the test's Ctrl+C).
KORVA_BINARY_DIR=$PWD/build build/tests/errors/tst_errors >/dev/null 2>&1 || true
cp build/tests/errors/F_Erro-copiado.png "$docs/erro.png"
echo "$docs/erro.png"
KORVA_BINARY_DIR=$PWD/build build/tests/save/tst_save cancelKeepsTheEarlierFile >/dev/null 2>&1 || true
cp build/tests/save/progresso.png "$docs/progresso.png"
echo "$docs/progresso.png"
