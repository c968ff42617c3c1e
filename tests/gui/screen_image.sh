# A run of the default example in the window shows its displays, and the window shows
# exactly the program's own raster there: after a few outputs, the Print key in the main
# window writes W####.BMP, the raster of the whole window, and a capture of the window
# from the X server must match it pixel for pixel in the displays' part of the window,
# the lower 60 % (the panels lie over the upper 40 %), with the flowfield display (its
# right half) coloured over the working section.
source "$(dirname "$0")/gui_lib.bash"
start_example_run
main=$MAIN
wait_first_output
sleep 2  # a few more outputs

size() { identify -format '%wx%h' "$1"; }
lower() { convert "$1" -gravity south -crop 100%x60%+0+0 +repage "$2"; }
# An output may draw between the writing of the image and the capture: then the next
# Print key gives another pair.
matched=""
for n in 1 2 3 4 5; do
  bmp="$WORK/case/W000$n.BMP"
  xdotool key --window "$main" Print
  wait_file "W000$n.BMP"
  import -window "$main" "$WORK/shot.png" || fail "cannot capture the main window"
  [ "$(size "$bmp")" = "$(size "$WORK/shot.png")" ] ||
    fail "W000$n.BMP is $(size "$bmp"), the window $(size "$WORK/shot.png")"
  lower "$bmp" "$WORK/bmp_lower.png"
  lower "$WORK/shot.png" "$WORK/shot_lower.png"
  differing=$(compare -metric AE "$WORK/bmp_lower.png" "$WORK/shot_lower.png" null: 2>&1) || true
  if [ "$differing" = "0" ]; then matched=$n; break; fi
  echo "attempt $n: $differing pixels differ" >&2
done
[ -n "$matched" ] || fail "the window differs from its image W000$n.BMP in $differing pixels"

# The flowfield display: the right half of the window's lower 60 %.
eval "$(identify -format 'W=%w H=%h' "$WORK/shot.png")"
flow_area="$((W / 2))x$((H * 6 / 10))+$((W / 2))+$((H - H * 6 / 10))"
lit=$(convert "$WORK/shot.png" -crop "$flow_area" -fill white +opaque black -format '%[fx:mean]' info:)
awk -v m="$lit" 'BEGIN { exit !(m > 0.25) }' ||
  fail "the flowfield display is black where the working section should be (lit share $lit)"

close_window "$main"
wait_exit
[ "$KOLV_STATUS" -eq 0 ] || fail "kolv ended with status $KOLV_STATUS after the close request"
[ ! -e "$WORK/case/W000$((matched + 1)).BMP" ] || fail "one Print key wrote more than one image"
echo "screen image: ok"
