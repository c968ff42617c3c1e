# The X server going away does not end kolv through Xlib: the program goes on without
# its display (the open dialog closes with its preset, a run ends at its next output)
# and ends through its own paths.
KOLV_GUI_OWN_SERVER=1
source "$(dirname "$0")/gui_lib.bash"
start_server
start_kolv
wait_window "Run Type" >/dev/null
stop_server
wait_exit
[ "$KOLV_STATUS" -lt 128 ] || fail "kolv was killed by signal $((KOLV_STATUS - 128)) after the display went away"
if grep -qiE "X ?I/?O error|fatal IO error|Can't open display" "$WORK/kolv.err"; then
  fail "kolv ended through Xlib's error path"
fi
# The Run Type dialog answered with its preset, "Continue the Current Run": the program
# went on to read the restart files of this empty folder.
grep -qi "restart\|not yet available" "$WORK/kolv.err" || fail "kolv did not go on after the display went away"

# The server going away while the run draws its window: Xlib meets the loss in the
# middle of a redraw, which must neither end the program by SIGPIPE nor make it write
# through Xlib's full request buffer. The moment is a race, so it is tried a few times,
# with kolv held while its server stops so that it draws before it reads.
for trial in 1 2 3 4 5 6; do
  rm -rf "$WORK/case"
  start_server
  start_example_run
  sleep "0.$((trial + 2))"
  kill -STOP "$KOLV_PID"
  stop_server
  kill -CONT "$KOLV_PID"
  wait_exit
  [ "$KOLV_STATUS" -lt 128 ] || fail "trial $trial: kolv was killed by signal $((KOLV_STATUS - 128)) when the display went away during the run"
  # The run says why it ended, with its own status, and keeps a restart set.
  [ "$KOLV_STATUS" -eq 4 ] || fail "trial $trial: status $KOLV_STATUS when the display went away during the run, expected 4"
  grep -q "the display of the window went away" "$WORK/kolv.err" || fail "trial $trial: no message on the lost display"
  [ -f "$WORK/case/VESKP.RES" ] || [ -f "$WORK/case/VESKP.RES.new" ] || fail "trial $trial: no restart set kept"
done
echo "display lost: ok"
