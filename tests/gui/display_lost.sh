# The X server going away does not end kolv through Xlib: the program goes on without
# its display (the open dialog closes with its preset) and ends through its own paths.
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
echo "display lost: ok"
