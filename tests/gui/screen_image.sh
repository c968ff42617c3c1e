# The Print key in the main window during a run writes W0001.BMP, the program's own
# raster of the whole window; a capture of the window from the X server must match it
# pixel for pixel in the displays' part of the window, the lower 60 %, so the window
# shows exactly the raster there (the panels lie over the upper 40 %).
source "$(dirname "$0")/gui_lib.bash"
start_example_run
main=$MAIN

# The restart files at zero time follow the set-up's last keep-alive poll, which would
# take a key press and drop it; from then on the press waits for the time loop, which
# writes the image at its next poll of the window.
wait_file VESKP.RES
xdotool key --window "$main" Print
wait_file W0001.BMP
bmp="$WORK/case/W0001.BMP"
# The time loop does not draw into the raster between that poll and the capture, so
# the capture sees the picture that was saved.
import -window "$main" "$WORK/shot.png" || fail "cannot capture the main window"

size() { identify -format '%wx%h' "$1"; }
[ "$(size "$bmp")" = "$(size "$WORK/shot.png")" ] ||
  fail "W0001.BMP is $(size "$bmp"), the window $(size "$WORK/shot.png")"
lower() { convert "$1" -gravity south -crop 100%x60%+0+0 +repage "$2"; }
lower "$bmp" "$WORK/bmp_lower.png"
lower "$WORK/shot.png" "$WORK/shot_lower.png"
differing=$(compare -metric AE "$WORK/bmp_lower.png" "$WORK/shot_lower.png" null: 2>&1) || true
[ "$differing" = "0" ] || fail "the window differs from W0001.BMP in $differing pixels"

close_window "$main"
wait_exit
[ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS after the close request"
[ ! -e "$WORK/case/W0002.BMP" ] || fail "one Print key wrote more than one image"
echo "screen image: ok"
