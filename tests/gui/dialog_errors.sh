# Choices the folder cannot serve lead back to their dialog with a message box saying
# what to do instead: "Continue the Current Run" (the preset) in an empty folder returns
# to the Run Type dialog, and "Modify the Existing Data Set" (the wizard's preset)
# without a KOLV.DAT to the wizard's first choice. The program ends only when closed.
source "$(dirname "$0")/gui_lib.bash"
start_kolv

run=$(wait_window "Run Type")
click "$run" 320 29 280 15   # OK: "Continue the Current Run" is on
message_ok "$(wait_window "The Run Cannot Start")"
wait_gone "The Run Cannot Start"

run=$(wait_window "Run Type")
click "$run" 320 29 129 14   # "Set New or Modified Data"
click "$run" 320 29 280 15   # OK
d=$(wait_window "Create or Modify Data")
click "$d" 148 64 74 51      # OK: "Modify the Existing Data Set" is on
message_ok "$(wait_window "Copy Error")"
wait_gone "Copy Error"
wait_window "Create or Modify Data" >/dev/null
kill -0 "$KOLV_PID" 2>/dev/null || fail "kolv ended after a choice the folder cannot serve"
[ ! -e "$WORK/case/KOLV.DAT" ] || fail "a KOLV.DAT was written"

close_window "$(wait_window "  KOLV   (for two-dimensional plane and axially-symmetric flows)")"
wait_exit
[ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS after the close request"
echo "dialog errors: ok"
