# The main window scaled to the screen, from the keyboard alone: at each screen size a
# new run of the default example is started with the arrows and Return (the Run Type
# dialog and the set-up's message boxes); the window fills most of the screen without
# passing it, every panel of the layout lies inside it and is drawn, and so are the
# displays. At 1920 x 1080 with KOLV_SCALE=2 (more than the screen holds, so the window
# takes what fits) the window is then resized: the displays are drawn again at the new
# size, with no unpainted area. The letter M shows the Mach number. With
# KOLV_PANEL_SHOTS=FOLDER the captures are kept there as panels-WxH.png.
KOLV_GUI_OWN_SERVER=1
KOLV_SCALE=auto
source "$(dirname "$0")/gui_lib.bash"

shot() { import -window "$MAIN" "$1" || fail "cannot capture the main window"; }

# mean IMAGE X1 Y1 X2 Y2: the mean brightness of the capture within main-window units.
mean() {
  local w h
  w=$(identify -format %w "$1")
  h=$(identify -format %h "$1")
  convert "$1" -crop "$((($4 - $2) * w / 10000))x$((($5 - $3) * h / 10000))+$(($2 * w / 10000))+$(($3 * h / 10000))" \
    +repage -format '%[fx:mean]' info:
}

above() { awk -v m="$1" -v t="$2" 'BEGIN { exit !(m > t) }'; }

# The flowfield (its coloured plot) and the surface display (axes, labels, points).
displays_drawn() {
  above "$(mean "$1" 5500 4500 9500 8800)" 0.1 || fail "the flowfield display is not drawn at $2"
  above "$(mean "$1" 0 4000 5000 10000)" 0.004 || fail "the surface display is not drawn at $2"
}

# Pixels of the window's own grey (FLTK's background) in the display area (the lower 60 %), where only the
# displays' picture belongs: a fraction of them.
grey_fraction() {
  local w h
  w=$(identify -format %w "$1")
  h=$(identify -format %h "$1")
  convert "$1" -crop "${w}x$((h * 6 / 10))+0+$((h * 4 / 10))" +repage -fill black +opaque "rgb(192,192,192)" \
    -fill white -opaque "rgb(192,192,192)" -format '%[fx:mean]' info:
}

# title IMAGE OUT: the words of the flowfield's title line (its name and unit) in a
# capture of the window at 1800 x 1000, without the scale's numbers above them or its
# power of ten to their right, which change on their own as the run goes on.
title() { convert "$1" -crop "620x30+900+962" +repage "$2"; }
title_changed() { [ "$(compare -metric AE "$WORK/title_before.png" "$WORK/title_after.png" null: 2>&1 || true)" != "0" ]; }

# Starts a new run from the keyboard and waits for its first output.
keyboard_start() {
  open_example
  keys "$RUN" Down Down Return  # "Continue the Current Run" -> "New Run with Existing Data", OK
  wait_gone "Run Type"
  keys "$(wait_window "Adequate computer resources")" Return
  keys "$(wait_window "Initialization Complete")" Return
  wait_gone "Initialization Complete"
  wait_first_output
  sleep 3
}

for SIZE in 800x600 1024x768 1280x1024 2560x1440 1920x1080; do
  [ "$SIZE" = 1920x1080 ] && export KOLV_SCALE=2
  start_server "$SIZE"
  keyboard_start
  eval "$(xdotool getwindowgeometry --shell "$MAIN" | grep -E '^(WIDTH|HEIGHT)=')"
  sw=${SIZE%x*} sh=${SIZE#*x}
  [ "$WIDTH" -le "$sw" ] && [ "$HEIGHT" -le "$sh" ] || fail "the window of ${WIDTH}x$HEIGHT passes the screen $SIZE"
  # Most of the screen: the window is at least as large as at scale 1, and nine tenths
  # of the screen across or down where the screen has room for more.
  main_base
  [ "$WIDTH" -ge "$BASE_W" ] || fail "the window of ${WIDTH}x$HEIGHT is smaller than at scale 1 on $SIZE"
  if [ $((sw * 10)) -gt $((BASE_W * 11)) ] && [ $(((sh - 40) * 10)) -gt $((BASE_H * 11)) ]; then
    [ $((WIDTH * 10)) -ge $((sw * 8)) ] || [ $((HEIGHT * 10)) -ge $(((sh - 40) * 8)) ] ||
      fail "the window of ${WIDTH}x$HEIGHT leaves most of the screen $SIZE empty"
  fi
  shot "$WORK/shot.png"
  [ -n "${KOLV_PANEL_SHOTS:-}" ] && [ "$SIZE" != 1920x1080 ] && cp "$WORK/shot.png" "$KOLV_PANEL_SHOTS/panels-$SIZE.png"
  check_panels "$WORK/shot.png" "$SIZE"
  displays_drawn "$WORK/shot.png" "$SIZE"
  if [ "$SIZE" = 1920x1080 ]; then
    xdotool windowmove "$MAIN" 0 0
    xdotool windowsize "$MAIN" 1800 1000
    sleep 3
    shot "$WORK/resized.png"
    [ "$(identify -format %wx%h "$WORK/resized.png")" = 1800x1000 ] || fail "the window did not take the size 1800x1000"
    check_panels "$WORK/resized.png" "$SIZE"
    displays_drawn "$WORK/resized.png" "1800x1000"
    above 0.001 "$(grey_fraction "$WORK/resized.png")" || fail "the resized window has unpainted areas"
    # The letter M chooses "Mach Number": the words of the flowfield's title line change
    # (a first capture may come before the redraw: up to some 30 s).
    title "$WORK/resized.png" "$WORK/title_before.png"
    keys "$MAIN" m
    for _ in $(seq 60); do
      shot "$WORK/mach.png"
      title "$WORK/mach.png" "$WORK/title_after.png"
      title_changed && break
      sleep 0.5
    done
    title_changed ||
      fail "the letter M did not change the flowfield display"
  fi
  close_window "$MAIN"
  wait_exit
  [ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS after the close request at $SIZE"
  stop_server
  rm -rf "$WORK/case"
done
echo "window_scale: ok"
