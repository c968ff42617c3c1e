# Without a display kolv says so, suggests "kolv run", and exits with status 2.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
(cd "$dir" && env -u DISPLAY "$1" >"$dir/out" 2>"$dir/err") || status=$?
[ "$status" -eq 2 ] || { echo "FAIL: status $status, expected 2" >&2; cat "$dir/err" >&2; exit 1; }
grep -q "kolv run" "$dir/err" || { echo "FAIL: no hint at 'kolv run':" >&2; cat "$dir/err" >&2; exit 1; }
echo "no display: ok"
