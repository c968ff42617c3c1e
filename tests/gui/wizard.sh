# "Set New or Modified Data" in an empty folder: the default cylinder case typed into
# the wizard's real dialogs gives the example's KOLV.DAT, and the run starts on it.
# With KOLV_WIZARD_PICTURE=FILE the main window is saved there while the stream dialog
# shows its estimates (the picture of the README), and with KOLV_WIZARD_DONE_PICTURE=FILE
# when the data set is complete (the summary of the case and its gas).
source "$(dirname "$0")/gui_lib.bash"
start_kolv

run=$(wait_window "Run Type")
click "$run" 320 29 129 14   # "Set New or Modified Data"
click "$run" 320 29 280 15   # OK

d=$(wait_window "Create or Modify Data")
click "$d" 148 64 15 13      # "Generate Completely New Data"
click "$d" 148 64 74 51      # OK
wait_gone "Create or Modify Data"

d=$(wait_window "SET THE COMPUTER MEMORY")
enter "$d" 178 120 143 93 "10"
click "$d" 178 120 89 111
wait_gone "SET THE COMPUTER MEMORY"

d=$(wait_window "Two-Dimensional or Axi-Symmetric")
click "$d" 143 65 71 52      # OK: "Two-Dimensional Plane Flow" is on
wait_gone "Two-Dimensional or Axi-Symmetric"

d=$(wait_window "Flow Symmetry")
click "$d" 126 69 15 29      # "Flow is Symmetric About y=0."
click "$d" 126 69 63 56
wait_gone "Flow Symmetry"

d=$(wait_window "Working Section Size")
# Text that is not a number is kept as typed and refused with a message; the dialog stays.
enter "$d" 188 74 123 12 "abc"
click "$d" 188 74 94 62
box=$(wait_window "Data Error")
message_ok "$box"
wait_gone "Data Error"
[ "$(wait_window "Working Section Size")" = "$d" ] || fail "the working section closed on a field that is not a number"
enter "$d" 188 74 123 12 "-0.4"
enter "$d" 188 74 123 26 "0.8"
enter "$d" 188 74 123 40 "0.5"
click "$d" 188 74 94 62
wait_gone "Working Section Size"

d=$(wait_window "Number of Surfaces")
click "$d" 160 109 80 97     # OK: one surface is the preset
wait_gone "Number of Surfaces"

d=$(wait_window "Surface Definition")
enter "$d" 160 156 100 24 "1"
click "$d" 160 156 80 144
wait_gone "Surface Definition"

d=$(wait_window "Set Initial Point")
enter "$d" 160 142 94 80 "0.1"
click "$d" 160 142 80 130
wait_gone "Set Initial Point"

d=$(wait_window "Segment Type")
click "$d" 153 93 15 53      # "Arc Anti-clockwise from Initial Point"
click "$d" 153 93 76 80
wait_gone "Segment Type"

d=$(wait_window "Arc Data")
enter "$d" 160 193 94 80 "-0.1"
click "$d" 160 193 80 180    # end (-0.1, 0) about the centre (0, 0): both preset 0
wait_gone "Arc Data"

d=$(wait_window "Surface Properties")
enter "$d" 160 128 110 88 "500"
click "$d" 160 128 80 115
wait_gone "Surface Properties"

# The stream dialog is a panel at window units (1000, 1000) of the main window, in the
# panels' dialog units of 1.5 x 1.625 pixels.
MAIN=$(wait_window "  KOLV   (for two-dimensional plane and axially-symmetric flows)")
eval "$(xdotool getwindowgeometry --shell "$MAIN" | grep -E '^(WIDTH|HEIGHT)=')"
panel() {  # panel X Y [TEXT]: clicks dialog units X, Y of the stream panel, then types TEXT
  local px=$((WIDTH / 10 + $1 * 3 / 2)) py=$((HEIGHT / 10 + $2 * 13 / 8))
  xdotool mousemove --window "$MAIN" "$px" "$py" click 1
  sleep 0.1
  if [ $# -gt 2 ]; then
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 20 -- "$3"
  fi
}
sleep 0.5
# Its OK refuses a field that is not a number, as a modal dialog does, and it stays open.
panel 111 12 "abc"
panel 80 174
message_ok "$(wait_window "Data Error")"
wait_gone "Data Error"
xdotool search --onlyvisible --name "^The Data Set is Complete$" >/dev/null 2>&1 &&
  fail "the stream dialog took a density that is not a number"
panel 111 12 "1e20"
panel 111 40 "1500"
sleep 0.5
if [ -n "${KOLV_WIZARD_PICTURE:-}" ]; then import -window "$MAIN" "$KOLV_WIZARD_PICTURE"; fi
panel 80 174                 # the "OK" button of the stream dialog

d=$(wait_window "The Data Set is Complete")
if [ -n "${KOLV_WIZARD_DONE_PICTURE:-}" ]; then import -window "$MAIN" "$KOLV_WIZARD_DONE_PICTURE"; fi
click "$d" 150 60 75 47      # OK: "Proceed with Flow Initialisation" is on
message_ok "$(wait_window "Adequate computer resources")"
message_ok "$(wait_window "Initialization Complete")"
wait_gone "Initialization Complete"

cmp -s "$WORK/case/KOLV.DAT" "$GUI_DIR/../../examples/cylinder/KOLV.DAT" ||
  fail "KOLV.DAT differs from the example: $(diff "$WORK/case/KOLV.DAT" "$GUI_DIR/../../examples/cylinder/KOLV.DAT")"
[ -f "$WORK/case/VESKD.DAT" ] || fail "the conversion did not run"
kill -0 "$KOLV_PID" || fail "kolv ended after the wizard"
close_window "$MAIN"
wait_exit
[ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS"
echo "wizard: ok"
