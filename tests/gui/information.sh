# "About Program and Method": an information text comes and goes, the Run Type dialog
# comes back, and closing the main window ends the program with status 0.
source "$(dirname "$0")/gui_lib.bash"
start_kolv

main=$(wait_window "  KOLV   (for two-dimensional plane and axially-symmetric flows)")
run=$(wait_window "Run Type")
click "$run" 320 29 129 23   # "About Program and Method"
click "$run" 320 29 280 15   # OK
wait_gone "Run Type"

choice=$(wait_window "Type of Information")
click "$choice" 160 80 35 50  # "FAQ about KOLV"
click "$choice" 160 80 80 68  # OK
info=$(wait_window "Frequently Asked Questions about the KOLV Program")
click "$info" 520 320 492 306  # OK
wait_gone "Frequently Asked Questions about the KOLV Program"

wait_window "Run Type" >/dev/null
close_window "$main"
wait_exit
[ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS after the close request"
[ ! -e "$WORK/case/KOLV.CFG" ] || grep -q . "$WORK/case/KOLV.CFG" || fail "empty KOLV.CFG"
echo "information dialogs: ok"
