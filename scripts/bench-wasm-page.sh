#!/usr/bin/env bash
# Measures the players' page, Korvane.html, in headless Chromium: its size,
# the time from choosing a file to the checker's report (the first, and the
# fastest of RUNS, default 5), the time of a preview of MINUTES minutes of the
# town (default 5; the Web Worker, the run and the replay page), and whether
# the preview's summary is native korvane-sim's for the same scenario, seed
# and settings.
# Goals: under 6 MB, under 500 ms, under 15 s, identical.
#
#   scripts/bench-wasm-page.sh [BUILD_LINUX] [BUILD_WASM]   (build/linux, build/wasm)
set -euo pipefail
cd "$(dirname "$0")/.."
linux="${1:-build/linux}"
wasm="${2:-build/wasm}"
for file in "$linux/korvane_page_bench" "$linux/korvane-sim" "$wasm/Korvane.html"; do
    if [ ! -f "$file" ]; then
        echo "no $file: build the linux and wasm presets first" >&2
        exit 2
    fi
done
"$linux/korvane_page_bench" "$wasm/Korvane.html" "$linux/korvane-sim" "$linux/Korvane.so" \
    "${MINUTES:-5}" "${RUNS:-5}"
