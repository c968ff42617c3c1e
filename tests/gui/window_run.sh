# A new run of the default example in the window: the set-up's message boxes are
# answered, the time loop runs and writes the ParaView files at its first output (the
# Tecplot files stay off until the user enables them), and closing the main window ends
# the program with status 0, leaving the restart files.
source "$(dirname "$0")/gui_lib.bash"
start_example_run
main=$MAIN
wait_first_output
for f in VESKFF.vti VESKSU.vtp VESKSU.csv; do
  wait_file "$f"
done
[ ! -e "$WORK/case/VESKFF.TEC" ] || fail "the Tecplot files were written while their switch is off"
kill -0 "$KOLV_PID" 2>/dev/null || fail "kolv ended during the run"
close_window "$main"
wait_exit
[ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS after the close request"
for f in VESKP.RES VESKM.RES VESKV.RES; do
  [ -s "$WORK/case/$f" ] || fail "restart file $f is missing"
done
echo "window run: ok"
