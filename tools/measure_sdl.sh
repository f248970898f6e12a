#!/usr/bin/env bash
# The real host's measured figures: CPU while the browser waits for a key,
# start to the first frame, the closing sweeps in the written samples, the time
# a SIGTERM takes to end the program, and the peak resident memory of a run.
# Needs xvfb-run and a Release build: tools/measure_sdl.sh [build-dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/measure}
if [ ! -x "$build/src/apps/tintdeck" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j8 --target tintdeck bench_sdl_host sdl_sweep_lengths >/dev/null
tintdeck=$build/src/apps/tintdeck
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/samples/COLORS.INC" "$work/"
printf '#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n' >"$work/ONE.INC"
cd "$work"
screen=(-a -s "-screen 0 1920x1080x24")

echo "== CPU while the browser waits for a key (Xvfb, 10 s)"
# Standard input on /dev/null: the keyboard is read, and nobody types.
xvfb-run "${screen[@]}" bash -c '
  SDL_AUDIODRIVER=dummy "$0" </dev/null 2>/dev/null &
  pid=$!
  sleep 3
  ticks() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
  before=$(ticks); sleep 10; after=$(ticks)
  hz=$(getconf CLK_TCK)
  awk -v t=$((after - before)) -v hz=$hz "BEGIN { printf \"cpu: %.2f%% of one core\n\", 100 * t / hz / 10 }"
  start=$(date +%s%N); kill -TERM $pid; wait $pid; status=$?
  echo "SIGTERM while waiting for a key: ended in $(( ($(date +%s%N) - start) / 1000000 )) ms, status $status"
' "$tintdeck"

echo "== SIGTERM during a read of standard input that never ends"
# A pipe held open and never written to: the browser's read waits forever.
mkfifo "$work/never.fifo"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$tintdeck" <"$work/never.fifo" 2>/dev/null &
pid=$!
exec 3>"$work/never.fifo"
sleep 1
start=$(date +%s%N)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
echo "ended in $(( ($(date +%s%N) - start) / 1000000 )) ms, status $status"
exec 3>&-

echo "== Start to the first frame of the swatch screen (Xvfb)"
TINTDECK_BENCH_SAMPLES=$work xvfb-run "${screen[@]}" \
  env SDL_AUDIODRIVER=dummy "$build/bench/bench_sdl_host" \
  --benchmark_filter=StartToFirstGraphicsFrame 2>/dev/null | grep -E '^(Start|Benchmark|-)'

echo "== Closing sweeps in the samples written by SDL's disk driver"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/closing.raw" \
  "$tintdeck" ONE.INC </dev/null 2>/dev/null
"$build/bench/sdl_sweep_lengths" "$work/closing.raw"

echo "== Peak resident memory of whole runs"
printf '\033\033\033' >keys
xvfb-run "${screen[@]}" env SDL_AUDIODRIVER=dummy /usr/bin/time -f "sample library, Esc from a file: %M KiB, %e s" \
  "$tintdeck" <keys 2>&1 | grep KiB
xvfb-run "${screen[@]}" env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/run.raw" \
  /usr/bin/time -f "one colour, whole closing scene: %M KiB, %e s" "$tintdeck" ONE.INC </dev/null 2>&1 |
  grep KiB
