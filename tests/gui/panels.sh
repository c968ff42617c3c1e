# The in-run panels of a window run of the default example at the three screen sizes:
# every panel of the screen class lies at its place (the capture of the main window is
# lit there, where the raster alone is black); in the large layout "Output  Selected
# Files #" writes the screen image of the file number shown and advances it, and the
# unit selector brings up the force panel of the new units. Closing the window ends the
# run with status 0 and the restart files in place.
KOLV_GUI_OWN_SERVER=1
source "$(dirname "$0")/gui_lib.bash"

shot() { import -window "$MAIN" "$1" || fail "cannot capture the main window"; }

# changed A B X Y W H: the two captures differ inside the panel at X, Y of W x H units.
changed() {
  local crop
  crop=$(panel_crop "$1" "$3" "$4" "$5" "$6")
  convert "$1" -crop "$crop" +repage "$WORK/a.png"
  convert "$2" -crop "$crop" +repage "$WORK/b.png"
  [ "$(compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 || true)" != "0" ]
}

# title IMAGE OUT: the title line under the colour bar (window units x 5001 to 7990,
# y 9650 to the bottom), where the title, "Log10" and the unit text stand.
title() {
  local w h
  w=$(identify -format %w "$1")
  h=$(identify -format %h "$1")
  convert "$1" -crop "$((2990 * w / 10000))x$((h - 9650 * h / 10000))+$((5001 * w / 10000))+$((9650 * h / 10000))" +repage "$2"
}

# Choosing "Mach Number" and "Log" on the flow selector redraws the flowfield display at
# the next time step: its title line becomes exactly that of a headless run of the same
# case with those choices set before the time loop (which, as in the window, take effect
# after the first output, so its second picture is the one to compare).
flow_title_follows_the_selector() {
  mkdir -p "$WORK/ref"
  cp "$GUI_DIR/../../examples/cylinder/KOLV.DAT" "$WORK/ref/"
  printf 'panel 124 radio=1037 radio=1068\n' >"$WORK/ref/answers"
  "$KOLV" run "$WORK/ref" --outputs 2 --images --quiet --answers "$WORK/ref/answers" >/dev/null ||
    fail "the headless run with Mach number on a log scale failed"
  title "$WORK/ref/KOLV0002.PNG" "$WORK/ref_title.png"
  title "$WORK/shot.png" "$WORK/before.png"
  [ "$(compare -metric AE "$WORK/before.png" "$WORK/ref_title.png" null: 2>&1 || true)" != "0" ] ||
    fail "the pressure display already has the title of the Mach number on a log scale"
  panel_click "$MAIN" 7000 2310 6 54    # "Mach Number"
  panel_click "$MAIN" 7000 2310 174 66  # "Log"
  sleep 2
  shot "$WORK/mach.png"
  title "$WORK/mach.png" "$WORK/mach_title.png"
  differing=$(compare -metric AE "$WORK/mach_title.png" "$WORK/ref_title.png" null: 2>&1) || true
  [ "$differing" = "0" ] || fail "after \"Mach Number\" and \"Log\" the flowfield title differs from the headless one in $differing pixels"
}

end_run() {
  close_window "$MAIN"
  wait_exit
  [ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS after the close request"
  for f in VESKP.RES VESKM.RES VESKV.RES; do [ -s "$WORK/case/$f" ] || fail "$f is missing after the close"; done
  stop_server
  rm -rf "$WORK/case"
}

for SIZE in 800x600 1024x768 1280x1024; do
  start_server "$SIZE"
  start_example_run
  wait_first_output
  sleep 2
  shot "$WORK/shot.png"
  check_panels "$WORK/shot.png" "$SIZE"
  if [ "$SIZE" = 800x600 ]; then
    end_run
    continue
  fi
  if [ "$SIZE" = 1280x1024 ]; then
    panel_click "$MAIN" 1770 2310 20 17  # "Output  Selected Files #", "Screen  W#.BMP" ticked
    wait_file W0001.BMP
    panel_click "$MAIN" 1770 2310 20 17
    wait_file W0002.BMP
    flow_title_follows_the_selector
    panel_click "$MAIN" 5715 2310 10 29  # "Engineering (US)"
    sleep 2
    shot "$WORK/us.png"
    changed "$WORK/shot.png" "$WORK/us.png" 3875 2310 121 72 || fail "the force panel did not change to US units"
    [ ! -e "$WORK/case/W0003.BMP" ] || fail "two requests wrote three images"
  fi
  end_run
done
echo "panels: ok"
