#!/usr/bin/env bash
# The WebAssembly build under node against the Linux build, byte for byte:
# a traced run of the town (trace, summary and exit status), and
# korvane-ini-check in plain, --json and --fix form on the shipped settings,
# the golden files and the fixer's float seeds (which hold the awkward
# numbers: subnormals, infinities, long digit strings).
#
#   tests/wasm/run_wasm_test.sh BUILD_LINUX BUILD_WASM
#
# KORVANE_WASM_FRAMES and KORVANE_WASM_SEED change the run (1200 frames,
# seed 7). The summary's "Deepest script stack" is left out of the
# comparison: it measures the machine code's stack frames, which differ
# between the two compilers, not anything the run did.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_LINUX BUILD_WASM" >&2
    exit 2
fi
linux="$(cd "$1" && pwd)"
wasm="$(cd "$2" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
scenario="$root/sim/scenarios/town.json"
frames="${KORVANE_WASM_FRAMES:-1200}"
seed="${KORVANE_WASM_SEED:-7}"

for file in "$linux/korvane-sim" "$linux/korvane-ini-check" "$wasm/korvane-sim.js" \
    "$wasm/korvane-ini-check.js"; do
    if [ ! -f "$file" ]; then
        echo "FAIL: $file is missing; build the linux and wasm presets first" >&2
        exit 1
    fi
done
node="$(command -v node || true)"
if [ -z "$node" ]; then
    echo "FAIL: no node (Debian's nodejs package)" >&2
    exit 1
fi

# shellcheck source=../support/checks.sh
source "$root/tests/support/checks.sh"

work="$wasm/wasm-test"
rm -rf "$work"
mkdir -p "$work"

# --- The town, traced ------------------------------------------------------------
without_stack_depth() {
    grep -v '^  Deepest script stack ' "$1"
}
want=0
"$linux/korvane-sim" --scenario "$scenario" --frames "$frames" --seed "$seed" \
    --trace "$work/linux.jsonl" >"$work/linux.txt" || want=$?
got=0
"$node" "$wasm/korvane-sim.js" --scenario "$scenario" --frames "$frames" --seed "$seed" \
    --trace "$work/wasm.jsonl" >"$work/wasm.txt" 2>"$work/wasm.err" || got=$?
if [ "$got" -ne "$want" ]; then
    cat "$work/wasm.err" >&2
    fail "korvane-sim.js exits $got, the Linux build $want"
fi
if [ ! -s "$work/wasm.jsonl" ]; then
    fail "korvane-sim.js wrote no trace"
elif cmp -s "$work/linux.jsonl" "$work/wasm.jsonl"; then
    pass "the town's trace under node equals the Linux trace ($(wc -l <"$work/wasm.jsonl") entries, $frames frames)"
    rm -f "$work/linux.jsonl" "$work/wasm.jsonl"  # some 180 MB each; kept only when they differ
else
    fail "the town's trace under node differs from the Linux trace"
    cmp "$work/linux.jsonl" "$work/wasm.jsonl" >&2 || true
fi
if diff <(without_stack_depth "$work/linux.txt") <(without_stack_depth "$work/wasm.txt") \
    >"$work/summary.diff"; then
    pass "the summary under node equals the Linux summary"
else
    fail "the summary under node differs from the Linux summary"
    head -10 "$work/summary.diff" >&2
fi

# --- The settings checker and fixer ---------------------------------------------------
compared=0
for file in "$root/dist/Korvane.ini" "$root"/tests/sim/checker/ini_check/*.ini \
    "$root"/fuzz/seeds/fix/*.ini; do
    name="$(basename "$file")"
    for mode in plain json fix; do
        flag=""
        [ "$mode" = json ] && flag="--json"
        [ "$mode" = fix ] && flag="--fix"
        # Each build works on a copy of its own, in a folder of the same name
        # so that the texts that name the file match.
        for build in linux wasm; do
            mkdir -p "$work/$build/$mode"
            cp "$file" "$work/$build/$mode/$name"
        done
        status=0
        (cd "$work/linux/$mode" && "$linux/korvane-ini-check" $flag "$name" \
            >"../$name.$mode.out" 2>&1) || status=$?
        echo "exit $status" >>"$work/linux/$name.$mode.out"
        status=0
        (cd "$work/wasm/$mode" && "$node" "$wasm/korvane-ini-check.js" $flag "$name" \
            >"../$name.$mode.out" 2>&1) || status=$?
        echo "exit $status" >>"$work/wasm/$name.$mode.out"
        if ! cmp -s "$work/linux/$name.$mode.out" "$work/wasm/$name.$mode.out"; then
            fail "korvane-ini-check.js $flag $name differs from the Linux build"
            diff "$work/linux/$name.$mode.out" "$work/wasm/$name.$mode.out" | head -6 >&2
        fi
        if [ "$mode" = fix ]; then
            fixed="${name%.ini}.fixed.ini"
            if [ ! -f "$work/wasm/fix/$fixed" ]; then
                fail "korvane-ini-check.js --fix $name wrote no $fixed"
            elif ! cmp -s "$work/linux/fix/$fixed" "$work/wasm/fix/$fixed"; then
                fail "the corrected copy of $name under node differs from the Linux build's"
            fi
        fi
        compared=$((compared + 1))
    done
done
pass "korvane-ini-check.js: $compared outputs (plain, --json, --fix with the corrected copies) as the Linux build's"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "The WebAssembly build matches the Linux build"
