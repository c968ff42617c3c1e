# Helpers of the GUI tests: each test script sources this file, which restarts the
# script under its own Xvfb server (kept up between clients with -noreset, so that a
# second start of kolv in one test never meets a server that is resetting), and then
# drives the program with xdotool.
# Positions are given in dialog units of the template and converted with the window's
# real size, so the tests do not depend on font metrics.
set -euo pipefail

# A script that sets KOLV_GUI_OWN_SERVER=1 starts its server itself (start_server).
if [ -z "${KOLV_GUI_INNER:-}" ] && [ -z "${KOLV_GUI_OWN_SERVER:-}" ]; then
  export KOLV_GUI_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi

KOLV=$(realpath "$1")
GUI_DIR=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
WORK=$(mktemp -d)
KOLV_PID=""
SERVER_PID=""
cleanup() {
  if [ -n "$KOLV_PID" ] && kill -0 "$KOLV_PID" 2>/dev/null; then kill "$KOLV_PID" 2>/dev/null || true; fi
  if [ -n "$SERVER_PID" ]; then stop_server; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$WORK/kolv.err" ]; then echo "--- kolv stderr:" >&2; cat "$WORK/kolv.err" >&2; fi
  exit 1
}

# Starts an Xvfb server of our own on a free display (of the screen size WxH, default
# 1280x1024), for tests that stop it or need another screen size.
start_server() {
  # The file of a previous server must go first: the new server's redirection empties
  # it only once the background job runs, so its old number could be read as the new.
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -noreset -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  [ -s "$WORK/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$WORK/display")"
}

stop_server() {
  kill "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
  SERVER_PID=""
}

# The window tests click at places computed for a window at scale 1 unless a test asks
# for the screen's own scale (KOLV_SCALE=auto) or another one before sourcing this file.
export KOLV_SCALE="${KOLV_SCALE:-1}"

# In a sanitizer build: the font caches of fontconfig live until the process ends.
export LSAN_OPTIONS="suppressions=$GUI_DIR/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Waits up to 60 s for a file in the case folder.
wait_file() {
  for _ in $(seq 600); do
    [ -s "$WORK/case/$1" ] && return 0
    kill -0 "$KOLV_PID" 2>/dev/null || fail "kolv ended while waiting for $1"
    sleep 0.1
  done
  fail "no $1 within 60 s"
}

# Starts kolv in a fresh folder (the test's working folder) in the background.
start_kolv() {
  mkdir -p "$WORK/case"
  (cd "$WORK/case" && exec "$KOLV" >"$WORK/kolv.out" 2>"$WORK/kolv.err") &
  KOLV_PID=$!
}

# Prints the id of the visible window named exactly NAME, waiting up to 60 s for it.
exact_name() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')"; }

wait_window() {
  local name=$1 id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$(exact_name "$name")" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$KOLV_PID" 2>/dev/null || fail "kolv ended while waiting for \"$name\""
    sleep 0.1
  done
  fail "no window \"$name\" within 60 s"
}

# Waits up to 60 s until no visible window is named NAME.
wait_gone() {
  for _ in $(seq 600); do
    xdotool search --onlyvisible --name "$(exact_name "$1")" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window \"$1\" is still there after 60 s"
}

# click WINDOW TEMPLATE_WIDTH TEMPLATE_HEIGHT X Y: clicks at dialog units X, Y.
click() {
  local win=$1 tw=$2 th=$3 x=$4 y=$5 WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=')"
  xdotool mousemove --window "$win" $((x * WIDTH / tw)) $((y * HEIGHT / th)) click 1
  sleep 0.1
}

# enter WINDOW TEMPLATE_WIDTH TEMPLATE_HEIGHT X Y TEXT: replaces the text of the field at X, Y.
enter() {
  click "$1" "$2" "$3" "$4" "$5"
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 -- "$6"
}

# Sets BASE_W x BASE_H to the main window's size at scale 1 in the screen class of the
# display (its panels have 1.5 x 1.625 pixels per dialog unit at that size).
main_base() {
  local sw
  sw=$(xdotool getdisplaygeometry | cut -d' ' -f1)
  if [ "$sw" -lt 1000 ]; then BASE_W=792 BASE_H=570
  elif [ "$sw" -lt 1100 ]; then BASE_W=1020 BASE_H=718
  else BASE_W=1020 BASE_H=715; fi
}

# panel_click WINDOW PANEL_X PANEL_Y X Y: clicks at dialog units X, Y of the in-run panel
# whose top-left corner is at main-window units PANEL_X, PANEL_Y (the panels scale with
# the main window).
panel_click() {
  local win=$1 WIDTH HEIGHT
  main_base
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(WIDTH|HEIGHT)=')"
  xdotool mousemove --window "$win" $(($2 * WIDTH / 10000 + $4 * 3 * WIDTH / (2 * BASE_W))) \
    $(($3 * HEIGHT / 10000 + $5 * 13 * HEIGHT / (8 * BASE_H))) click 1
  sleep 0.1
}

# panel_crop IMAGE X Y W H: the ImageMagick crop geometry of a panel of W x H dialog
# units at main-window units X, Y in a capture of the main window.
panel_crop() {
  local w h
  main_base
  w=$(identify -format %w "$1")
  h=$(identify -format %h "$1")
  echo "$(($4 * 3 * w / (2 * BASE_W)))x$(($5 * 13 * h / (8 * BASE_H)))+$(($2 * w / 10000))+$(($3 * h / 10000))"
}

# lit IMAGE NAME X Y W H: the panel NAME at main-window units X, Y, of W x H dialog units,
# is lit (a black raster would give a mean near 0) and lies inside the window.
lit() {
  local mean w h
  w=$(identify -format %w "$1")
  h=$(identify -format %h "$1")
  main_base
  [ $(($3 * w / 10000 + $5 * 3 * w / (2 * BASE_W))) -le "$w" ] && [ $(($4 * h / 10000 + $6 * 13 * h / (8 * BASE_H))) -le "$h" ] ||
    fail "$2 panel reaches past the window"
  mean=$(convert "$1" -crop "$(panel_crop "$1" "$3" "$4" "$5" "$6")" +repage -format '%[fx:mean]' info:)
  awk -v m="$mean" 'BEGIN { exit !(m > 0.25) }' || fail "$2 panel is not in place (mean $mean)"
}

# Answers the window WINDOW from the keyboard: the keys go to it as a user would type them.
keys() {
  local win=$1
  shift
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.2
  xdotool key --clearmodifiers "$@"
  sleep 0.2
}

# Clicks the OK button of a message box (it sits at the lower right, 52 and 25 pixels in).
message_ok() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  xdotool mousemove --window "$1" $((WIDTH - 52)) $((HEIGHT - 25)) click 1
}

# Asks a window to close as a window manager's close box would.
close_window() {
  if [ ! -x "$WORK/close_window" ]; then
    cc -o "$WORK/close_window" "$GUI_DIR/close_window.c" -lX11 || fail "cannot build close_window"
  fi
  "$WORK/close_window" "$1"
}

# Waits up to 60 s for kolv to end and sets KOLV_STATUS to its exit status (call it
# directly, not in $(...), which could not wait for kolv).
wait_exit() {
  for _ in $(seq 600); do
    if ! kill -0 "$KOLV_PID" 2>/dev/null; then
      KOLV_STATUS=0
      wait "$KOLV_PID" || KOLV_STATUS=$?
      KOLV_PID=""
      return 0
    fi
    sleep 0.1
  done
  fail "kolv did not end within 60 s"
}

# Copies the default example into the case folder and starts kolv on it; sets MAIN to the
# main window's id and RUN to the Run Type dialog's, once that dialog shows.
open_example() {
  mkdir -p "$WORK/case"
  cp "$GUI_DIR/../../examples/cylinder/KOLV.DAT" "$WORK/case/"
  start_kolv
  MAIN=$(wait_window "  KOLV   (for two-dimensional plane and axially-symmetric flows)")
  RUN=$(wait_window "Run Type")
}

# Checks that every panel of the screen class is drawn in the picture FILE of the window
# on a screen of SIZE (the small layout below 1000 pixels wide has no unit or query panel).
check_panels() {  # FILE SIZE
  lit "$1" log 0 0 260 99
  if [ "$2" = 800x600 ]; then
    lit "$1" output 5001 2001 76 67
    lit "$1" flow-property 6525 2001 180 67
    lit "$1" surface-property 0 2930 260 34
    lit "$1" force 7650 0 120 67
    return
  fi
  lit "$1" output 1770 2310 140 72
  lit "$1" flow-property 7000 2310 200 72
  lit "$1" surface-property 0 2310 116 72
  lit "$1" force 3875 2310 121 72
  lit "$1" unit 5715 2310 84 72
  lit "$1" point-query 7000 0 200 99
}

# Starts a new run of the default example in the window and answers the set-up's message
# boxes; sets MAIN to the main window's id. Returns when the time loop has begun.
start_example_run() {
  open_example
  click "$RUN" 320 29 11 14    # "New Run with Existing Data"
  click "$RUN" 320 29 280 15   # OK
  message_ok "$(wait_window "Adequate computer resources")"
  message_ok "$(wait_window "Initialization Complete")"
  wait_gone "Initialization Complete"
}

# Waits up to 60 s for the first output of a window run: it rewrites the restart files
# written at zero time (the Tecplot files are off in the window until the user enables
# them).
wait_first_output() {
  local zero_time
  wait_file VESKP.RES
  zero_time=$(stat -c '%.9Y' "$WORK/case/VESKP.RES")
  for _ in $(seq 600); do
    [ "$(stat -c '%.9Y' "$WORK/case/VESKP.RES" 2>/dev/null)" != "$zero_time" ] && return 0
    kill -0 "$KOLV_PID" 2>/dev/null || fail "kolv ended before its first output"
    sleep 0.1
  done
  fail "no first output within 60 s"
}
