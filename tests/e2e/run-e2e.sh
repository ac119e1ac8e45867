#!/usr/bin/env bash
# End-to-end runs of the real program on a virtual display of its own, with a window manager:
#   a) first start: no settings, no update library -> the warning comes before the main window,
#      Enter dismisses it, the main window is painted, a close request ends the program with
#      exit code 0 and the settings file holds the version option;
#   b) a start with remembered parameters reads them and writes them back at its close, and the
#      start after it reads what that close wrote;
#   c) with an update library that asks the program to end: exit code 0 at once, no window, and
#      the settings file keeps its content byte for byte;
#   d) the command line: --version and --help print and end with 0 without a window; an unknown
#      option (Qt's own -style among them) is refused on standard error with exit code 2;
#   e) printing: five photos named on the command line, paging on A5 with two rows a page
#      remembered, Ctrl+P opens the print dialog, whose only printer (no CUPS server
#      is reachable) is Qt's PDF file printer; Return prints the three pages into the PDF file it
#      proposes (the job's name, "indeks", in the home folder), which pdfinfo and pdftotext read
#      back;
#   f) a project: "morvel sesja.morvel" opens its photos and parameters, "Zapisz indeks" saves the
#      sheet through the file dialog, and "morvel-sheet sesja.morvel" makes the same picture.
#
# Usage: run-e2e.sh MORVEL_EXECUTABLE UPDATE_STAND_IN_LIBRARY MORVEL_SHEET_EXECUTABLE
# With MORVEL_E2E_SCREENSHOT set to a file name, the screenshot of the main window is kept there.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 MORVEL_EXECUTABLE UPDATE_STAND_IN_LIBRARY MORVEL_SHEET_EXECUTABLE" >&2
  exit 2
fi
built_program=$1
update_stand_in=$2
sheet_program=$3

readonly window_timeout=30 # seconds to wait for a window or for the program to end
readonly main_title='^Morvel v1\.1\.0$'
readonly warning_title='^Ostrze.*enie$' # "Ostrzeżenie"
readonly least_colours=32                # a painted window has text, icons and frames
readonly print_title='^Drukowanie$'      # Qt's print dialog in Polish
readonly save_title='^Zachowaj jako$'    # Qt's file dialog for "Zapisz indeks", in Polish
readonly print_timeout=120               # seconds for three pages (slow under the sanitizers)
# The preview's fixed place in the main window (client coordinates), and the middle of "Zapisz
# indeks".
readonly preview_area=250x250+305+32
readonly save_sheet_x=390 save_sheet_y=336

say() { printf 'e2e: %s\n' "$*"; }
fail() {
  printf 'e2e: FAIL: %s\n' "$*" >&2
  exit 1
}

for tool in Xvfb openbox xdotool xprop import identify convert compare pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/morvel-e2e.XXXXXX")
program_pid=""
wm_pid=""
display_pid=""

stop() { # pid
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
clean_up() {
  stop "$program_pid"
  stop "$wm_pid"
  stop "$display_pid"
  rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 130' INT TERM

# Runs the command until it succeeds, for at most the given number of seconds.
wait_for() { # seconds description command...
  local seconds=$1 description=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${seconds} s waiting for $description"
    sleep 0.2
  done
}

visible_window() { # title pattern; prints the window's id
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .
}
# Presses the key in the window until the condition holds, waiting a while after each press: a
# key pressed before the window takes input is lost.
press_until() { # window id, key, description, command...
  local window=$1 key=$2 description=$3
  shift 3
  local deadline=$((SECONDS + window_timeout))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${window_timeout} s pressing $key for $description"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$key"
    local settle=$((SECONDS + 10))
    until "$@" >/dev/null 2>&1 || [ "$SECONDS" -ge "$settle" ]; do
      sleep 0.2
    done
  done
}
print_dialog_closed() { ! visible_window "$print_title"; }
program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }

# --- Places: the program copied into a folder of its own, so that what lies beside it is known;
# settings, caches and runtime files under the work folder.
mkdir -p "$work/program" "$work/config" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
cp "$built_program" "$work/program/morvel"
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
export MORVEL_TEST_UPDATE_LOG="$work/update-calls.log"
unset MORVEL_TEST_UPDATE_RESULT QT_QPA_PLATFORM WAYLAND_DISPLAY
settings="$XDG_CONFIG_HOME/Morvel/morvel.ini"

# --- A virtual display on a free number, and a window manager on it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display-number" \
  >"$work/xvfb.log" 2>&1 &
display_pid=$!
wait_for 15 "the virtual display" grep -q . "$work/display-number"
export DISPLAY=":$(head -n 1 "$work/display-number")"
say "virtual display $DISPLAY"

cat >"$work/openbox.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
</openbox_config>
EOF
openbox --config-file "$work/openbox.xml" >"$work/openbox.log" 2>&1 &
wm_pid=$!
wait_for 15 "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# --- Steps shared by the runs.
start_program() { # arguments...
  "$work/program/morvel" "$@" >>"$work/program.log" 2>&1 &
  program_pid=$!
}

# Waits for the program to end and checks its exit code.
expect_exit_code_zero() {
  wait_for "$window_timeout" "the program to end" program_ended
  local code=0
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "exit code $code (program output: $(cat "$work/program.log"))"
}

wait_for_main_window() {
  wait_for "$window_timeout" "the main window" visible_window "$main_title"
  visible_window "$main_title"
}

# Asks the window manager to close the window, as the user does with Alt+F4.
request_close() { # window id
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers alt+F4
}

distinct_colours() { # window id
  import -window "$1" "$work/shot.png" 2>/dev/null && identify -format '%k' "$work/shot.png"
}
painted() { # window id
  local colours
  colours=$(distinct_colours "$1") && [ "$colours" -ge "$least_colours" ]
}
# The photos' sketch is in the preview: the intake has ended and the window takes input again.
# Without photos the preview holds the sheet's background and the frame around it.
preview_shows_photos() { # window id
  local colours
  import -window "$1" "$work/shot.png" 2>/dev/null &&
    colours=$(convert "$work/shot.png" -crop "$preview_area" +repage -format '%k' info:) &&
    [ "$colours" -gt 2 ]
}

# --- a) First start.
say "a) first start without settings and without update.so"
start_program "$work/missing-photo.jpg" # a photo that is not there adds nothing
wait_for "$window_timeout" "the warning about the missing update.so" \
  visible_window "$warning_title"
warning=$(visible_window "$warning_title")
if visible_window "$main_title" >/dev/null; then
  fail "the main window is shown together with the warning; it must come after it"
fi
xdotool windowactivate --sync "$warning" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
main=$(wait_for_main_window)
say "main window $main is shown after the warning"
wait_for "$window_timeout" "the main window to be painted" painted "$main"
say "the screenshot shows $(distinct_colours "$main") distinct colours"
if [ -n "${MORVEL_E2E_SCREENSHOT:-}" ]; then
  cp "$work/shot.png" "$MORVEL_E2E_SCREENSHOT"
  say "screenshot kept as $MORVEL_E2E_SCREENSHOT"
fi
request_close "$main"
expect_exit_code_zero
[ -f "$settings" ] || fail "no settings file was written at $settings"
printf '[Ustawienia]\r\nWersja=1\r\n' | cmp -s - "$settings" ||
  fail "unexpected settings after the first close: $(cat -A "$settings")"
[ ! -s "$MORVEL_TEST_UPDATE_LOG" ] || fail "an update library was called"
say "a) passed: exit code 0, settings hold the version option"

# --- b) Remembered parameters: read at the start, written at the close, read again.
say "b) a start with remembered parameters"
printf '[Ustawienia]\r\nWersja=0\r\n[Parametry]\r\nSzerokosc=300\r\nTytTresc=Wycieczka\r\n' \
  >"$settings"
start_program
main=$(wait_for_main_window)
request_close "$main"
expect_exit_code_zero
for line in 'Wersja=0' 'Szerokosc=300' 'TytTresc=Wycieczka' 'PlikTlaSc=' 'TytFontStrikeOut=0' \
  'Orientacja=0' 'InneFormaty=0' 'Strony=0' 'MarginesStrony=10'; do
  grep -q "^${line}"$'\r'"\$" "$settings" || fail "the close did not write $line: $(cat -A "$settings")"
done
keys=$(sed -n '/^\[Parametry\]/,$p' "$settings" | grep -c '=')
# 35 keys of the sheet, 4 photo options, 7 of the page setup, the photos in the sketch.
[ "$keys" -eq 55 ] || fail "the close wrote $keys parameter keys instead of 55"
cp "$settings" "$work/written-by-b.ini"
start_program
main=$(wait_for_main_window)
request_close "$main"
expect_exit_code_zero
cmp -s "$work/written-by-b.ini" "$settings" ||
  fail "the next start did not read back what the close wrote: $(cat -A "$settings")"
say "b) passed: parameters read, written back and read again unchanged"

# --- c) The update library asks the program to end.
say "c) update.so beside the program answers 1"
cp "$update_stand_in" "$work/program/update.so"
printf '[Ustawienia]\r\nWersja=1\r\n[Parametry]\r\nSzerokosc=300\r\n' >"$settings"
cp "$settings" "$work/before-c.ini"
export MORVEL_TEST_UPDATE_RESULT=1
start_program
expect_exit_code_zero
unset MORVEL_TEST_UPDATE_RESULT
grep -qx 'morvel|1.1.0|Morvel|1' "$MORVEL_TEST_UPDATE_LOG" ||
  fail "update.so was not called as expected: $(cat "$MORVEL_TEST_UPDATE_LOG" 2>/dev/null)"
cmp -s "$work/before-c.ini" "$settings" || fail "the settings file changed: $(cat -A "$settings")"
say "c) passed: ended at once with exit code 0, settings untouched"

# --- d) The command line.
say "d) --version, --help and an unknown option"
version=$("$work/program/morvel" --version) || fail "--version ended with an error"
[ "$version" = "morvel 1.1.0" ] || fail "--version printed \"$version\""
"$work/program/morvel" --help >"$work/help.txt" || fail "--help ended with an error"
grep -q '^Usage: morvel ' "$work/help.txt" || fail "--help printed: $(cat "$work/help.txt")"
grep -q '^Użycie: morvel ' "$work/help.txt" || fail "--help has no Polish usage line"
for option in --unknown-option -style; do
  code=0
  "$work/program/morvel" "$option" fusion >"$work/refused.out" 2>"$work/refused.err" || code=$?
  [ "$code" -eq 2 ] || fail "$option ended with exit code $code instead of 2"
  [ ! -s "$work/refused.out" ] || fail "$option printed on standard output"
  grep -q "unknown option \"$option\"" "$work/refused.err" ||
    fail "$option was refused with: $(cat "$work/refused.err")"
  grep -q "^morvel: nieznana opcja \"$option\"" "$work/refused.err" ||
    fail "$option was not refused in Polish: $(cat "$work/refused.err")"
done
if visible_window "$main_title" >/dev/null; then
  fail "a window was shown for --version, --help or an unknown option"
fi
say "d) passed: version and usage printed, unknown options refused with exit code 2"

# --- e) Printing into a PDF file through the print dialog.
say "e) Ctrl+P prints three A5 pages into a PDF file"
# No CUPS server is reachable: the print dialog offers only Qt's own PDF file printer.
export CUPS_SERVER="$work/no-cups-server.sock"
# A home folder of the run's own, which the program is not started in.
home_before=$HOME
export HOME="$work/home"
mkdir -p "$HOME"
rm -f "$work/program/update.so"
mkdir -p "$work/photos"
photos=()
for colour in red green blue orange purple; do
  convert -size 160x120 "xc:$colour" "$work/photos/$colour.jpg"
  photos+=("$work/photos/$colour.jpg")
done
# Paging on A5, a page of one column and two rows, with the photos' names under them: the
# intake of the photos named at the start keeps a page's grid, so they make pages of 2, 2 and 1.
printf '[Ustawienia]\r\nWersja=0\r\n[Parametry]\r\nStrony=1\r\nPapier=3\r\nKolumny=1\r\nRzedy=2\r\nDopInfo=1\r\nDopNazw=1\r\n' \
  >"$settings"
start_program "${photos[@]}"
main=$(wait_for_main_window)
wait_for "$window_timeout" "the photos' sketch" preview_shows_photos "$main"
press_until "$main" ctrl+p "the print dialog" visible_window "$print_title"
dialog=$(visible_window "$print_title")
# The dialog proposes the job's name in the home folder; Return prints there.
printed="$HOME/indeks.pdf"
press_until "$dialog" Return "the print dialog to close" print_dialog_closed
wait_for "$print_timeout" "the printed PDF" test -s "$printed"
info=$(pdfinfo "$printed") || fail "pdfinfo cannot read the printed file"
grep -q '^Pages: *3$' <<<"$info" || fail "the PDF does not hold 3 pages: $info"
# A5 is 148 x 210 mm: 419.528 x 595.276 points.
grep -Eq '^Page size: +(419\.[0-9]+|420) x 595(\.[0-9]+)? pts' <<<"$info" ||
  fail "the pages are not A5: $(grep '^Page size' <<<"$info")"
grep -q '^Title: *indeks$' <<<"$info" || fail "the print job is not named indeks: $info"
text=$(pdftotext -f 2 -l 2 "$printed" -) || fail "pdftotext cannot read the printed file"
grep -q 'blue\.jpg' <<<"$text" || fail "the second page has no caption blue.jpg: $text"
request_close "$main"
expect_exit_code_zero
unset CUPS_SERVER
export HOME="$home_before"
say "e) passed: three A5 pages printed into the PDF file, exit code 0"

# --- f) A project opened from the command line, saved as a sheet, made again by morvel-sheet.
say "f) a project opened at start saves the sheet morvel-sheet makes of it"
printf '[Ustawienia]\r\nWersja=0\r\n' >"$settings"
# Photos inside the project's folder are named relative to it.
printf '%s\r\n' '[Parametry]' 'Kolumny=3' 'Rzedy=2' 'Szerokosc=150' 'Wysokosc=130' 'DopInfo=1' \
  'DopWym=1' 'Tlo=16777215' 'FontColor=0' 'DodajTyt=1' 'TytTresc=Sesja' 'TytFontColor=0' \
  '[Zdjecia]' '1=photos/orange.jpg' '2=photos/red.jpg' '3=photos/blue.jpg' '4=photos/green.jpg' \
  '5=photos/purple.jpg' >"$work/sesja.morvel"
start_program "$work/sesja.morvel"
main=$(wait_for_main_window)
wait_for "$window_timeout" "the project's sketch" preview_shows_photos "$main"
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool mousemove --window "$main" "$save_sheet_x" "$save_sheet_y" click 1
wait_for "$window_timeout" "the save dialog" visible_window "$save_title"
dialog=$(visible_window "$save_title")
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool type --delay 20 "$work/window-sheet.jpg"
press_until "$dialog" Return "the sheet to be saved" test -s "$work/window-sheet.jpg"
"$sheet_program" "$work/sesja.morvel" -o "$work/batch-sheet.jpg" >"$work/sheet.log" 2>&1 ||
  fail "morvel-sheet could not make the project's sheet: $(cat "$work/sheet.log")"
[ "$(identify -format '%wx%h' "$work/window-sheet.jpg")" = 450x282 ] ||
  fail "the saved sheet is not 3 x 2 cells with a title: $(identify "$work/window-sheet.jpg")"
differing=$(compare -metric AE "$work/window-sheet.jpg" "$work/batch-sheet.jpg" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the window's sheet and morvel-sheet's differ in $differing pixels"
request_close "$main"
expect_exit_code_zero
say "f) passed: the window and morvel-sheet make the same sheet of the project"

say "all end-to-end runs passed"
