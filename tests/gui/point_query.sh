# Streamlines and the point query in a window run of the default example: after a few
# outputs a right click in the stream ahead of the cylinder draws a streamline (the
# flow plot gains a thin path of black pixels, which the next output draws again), and
# a left click in the flow fills the point-query panel with the cell's values.
source "$(dirname "$0")/gui_lib.bash"

shot() { import -window "$MAIN" "$1" || fail "cannot capture the main window"; }

# Window pixels of main-window units.
at() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$MAIN" | grep -E '^(WIDTH|HEIGHT)=')"
  echo $(($1 * WIDTH / 10000)) $(($2 * HEIGHT / 10000))
}
press() {  # press BUTTON X Y (main-window units)
  # shellcheck disable=SC2046
  xdotool mousemove --window "$MAIN" $(at "$2" "$3") click "$1"
  sleep 0.5
}

# The black pixels of the flow plot (main-window units x 5000 to 10000, y 4000 to 9000):
# the body and the margins around the section, and any streamline.
black_in_plot() {
  local w h
  w=$(identify -format %w "$1")
  h=$(identify -format %h "$1")
  convert "$1" -crop "$((w / 2))x$((h / 2))+$((w / 2))+$((h * 4 / 10))" +repage -fill white +opaque black \
    -format '%[fx:int(w*h*(1-mean)+0.5)]' info:
}

wait_outputs() {  # waits until the run has written its restart files N more times
  local n=$1 stamp
  for _ in $(seq "$n"); do
    stamp=$(stat -c %Y.%s "$WORK/case/VESKV.RES" 2>/dev/null || echo none)
    for _ in $(seq 600); do
      [ "$(stat -c %Y.%s "$WORK/case/VESKV.RES" 2>/dev/null || echo none)" != "$stamp" ] && break
      kill -0 "$KOLV_PID" 2>/dev/null || fail "kolv ended while waiting for an output"
      sleep 0.1
    done
  done
}

start_example_run
wait_outputs 5
shot "$WORK/before.png"
press 3 5606 7150  # x -0.3, y 0.1: the stream ahead of the cylinder
shot "$WORK/after.png"
before=$(black_in_plot "$WORK/before.png")
after=$(black_in_plot "$WORK/after.png")
path=$((after - before))
[ "$path" -gt 100 ] && [ "$path" -lt 2000 ] || fail "the right click darkened $path pixels of the flow plot ($before before)"
wait_outputs 1
shot "$WORK/redrawn.png"
redrawn=$(($(black_in_plot "$WORK/redrawn.png") - before))
[ "$redrawn" -gt 100 ] || fail "the streamline is gone after the next output ($redrawn pixels)"

# The point query: the panel's fields (main-window units 7000, 0) fill in.
convert "$WORK/redrawn.png" -crop "300x30+$((7000 * 1020 / 10000))+$((29 * 13 / 8))" +repage "$WORK/q0.png"
press 1 7879 6717  # x 0.3, y 0.2: behind the cylinder
shot "$WORK/query.png"
convert "$WORK/query.png" -crop "300x30+$((7000 * 1020 / 10000))+$((29 * 13 / 8))" +repage "$WORK/q1.png"
[ "$(compare -metric AE "$WORK/q0.png" "$WORK/q1.png" null: 2>&1 || true)" != "0" ] ||
  fail "the point-query panel did not change after the left click"

if [ -n "${KOLV_QUERY_SHOT:-}" ]; then
  for y in 6283 6717 6933 7367; do press 3 5606 "$y"; done
  shot "$KOLV_QUERY_SHOT"
fi
close_window "$MAIN"
wait_exit
[ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS"
echo "point query: streamline $path pixels, $redrawn after the next output"
