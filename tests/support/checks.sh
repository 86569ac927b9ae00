# The check lines of the shell tests, sourced by them: "ok: ..." for a check
# that holds, "FAIL: ..." on standard error for one that does not, counted in
# $failures so that the script can report them all before it fails.
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
}
