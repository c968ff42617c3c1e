# "Reset the Program Options": percentages that do not total 100 bring up the "Data
# Error" box and the dialog again; valid ones are written to KOLV.CFG.
source "$(dirname "$0")/gui_lib.bash"
start_kolv

run=$(wait_window "Run Type")
[ ! -e "$WORK/case/KOLV.CFG" ] || fail "KOLV.CFG was written before a run was set up"
click "$run" 320 29 11 23    # "Reset the Program Options"
click "$run" 320 29 280 15   # OK

opt=$(wait_window "Program Options")
# A typed real that is not a number keeps the dialog up after a message.
enter "$opt" 130 161 89 48 "-1e"
click "$opt" 130 161 65 150       # OK
box=$(wait_window "Data Error")
message_ok "$box"
wait_gone "Data Error"
[ "$(wait_window "Program Options")" = "$opt" ] || fail "the options dialog closed on a field that is not a number"

enter "$opt" 130 161 89 48 "30"   # oxygen
enter "$opt" 130 161 89 62 "60"   # nitrogen: 30 + 60 + 0 is not 100
click "$opt" 130 161 65 150       # OK
box=$(wait_window "Data Error")
message_ok "$box"
wait_gone "Data Error"

opt=$(wait_window "Program Options")
enter "$opt" 130 161 89 48 "30"
enter "$opt" 130 161 89 62 "70"
enter "$opt" 130 161 100 106 "0"  # reduction factor 0 is stored as 20
click "$opt" 130 161 72 18        # "Eng (US)"
click "$opt" 130 161 13 135       # "Use Options with Current Data"
click "$opt" 130 161 65 150       # OK
wait_gone "Program Options"

# The options file is written before the run is set up.
for _ in $(seq 100); do
  [ "$(wc -w <"$WORK/case/KOLV.CFG")" -eq 5 ] && grep -q 30 "$WORK/case/KOLV.CFG" && break
  sleep 0.1
done
read -r -a cfg <<<"$(tr '\n' ' ' <"$WORK/case/KOLV.CFG")"
expected=(2 30.0000 70.0000 0.00000 20)
[ "${cfg[*]}" = "${expected[*]}" ] || fail "KOLV.CFG holds '${cfg[*]}', expected '${expected[*]}'"
echo "program options: ok"

# The folder has no KOLV.DAT for the run with the current data: a message box says so
# and the Run Type dialog comes back.
message_ok "$(wait_window "The Run Cannot Start")"
wait_gone "The Run Cannot Start"
wait_window "Run Type" >/dev/null
close_window "$(wait_window "  KOLV   (for two-dimensional plane and axially-symmetric flows)")"
wait_exit

# Non-standard options bring up dialog 162 before a new run; restoring them rewrites
# KOLV.CFG with the standard values.
start_kolv
run=$(wait_window "Run Type")
click "$run" 320 29 11 14    # "New Run with Existing Data"
click "$run" 320 29 280 15   # OK
ns=$(wait_window "Non-standard Program Options")
click "$ns" 160 80 13 27     # "Restore Options to the Standard Values"
click "$ns" 160 80 80 65     # OK
wait_gone "Non-standard Program Options"
for _ in $(seq 100); do
  grep -q 80 "$WORK/case/KOLV.CFG" && break
  sleep 0.1
done
read -r -a cfg <<<"$(tr '\n' ' ' <"$WORK/case/KOLV.CFG")"
expected=(1 20.0000 80.0000 0.00000 1)
[ "${cfg[*]}" = "${expected[*]}" ] || fail "KOLV.CFG holds '${cfg[*]}' after restoring, expected '${expected[*]}'"
echo "non-standard options: ok"
