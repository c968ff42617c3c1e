# A new run of the default example in the window: the set-up's message boxes are
# answered, the time loop runs, and closing the main window ends the program with
# status 0, leaving the restart files written at zero time.
source "$(dirname "$0")/gui_lib.bash"
start_example_run
main=$MAIN
sleep 1                      # some time steps
kill -0 "$KOLV_PID" 2>/dev/null || fail "kolv ended during the run"
close_window "$main"
wait_exit
[ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS after the close request"
for f in VESKP.RES VESKM.RES VESKV.RES; do
  [ -s "$WORK/case/$f" ] || fail "restart file $f is missing"
done
echo "window run: ok"
