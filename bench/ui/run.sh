#!/usr/bin/env bash
# CPU, memory and start-up of the player window, each against its reference,
# all measured in this one run under Xvfb with the dummy sound device:
#   1. CPU while a 320 kbit/s MP3 plays, window shown, against
#      `mpg123 -q -s FILE | pv -q -L 176400 > /dev/null` (limit 6x);
#   2. CPU while stopped (started without a file), window shown (limit 0.3 %);
#   3. peak memory against the smallest Qt Widgets program showing a window
#      (limit 1.7x);
#   4. start-up to the first exposure of the window against that program,
#      median of several starts (limit 1.5x).
# With --mini-panel, also the CPU while the same MP3 plays with the mini panel
# shown in place of the window (entered through the window's menu with xdotool).
# Usage: bench/ui/run.sh [--mini-panel] [seconds-per-CPU-measurement (default 20)]
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
MINI_PANEL=0
if [ "${1:-}" = "--mini-panel" ]; then
  MINI_PANEL=1
  shift
  command -v xdotool >/dev/null || { echo "--mini-panel needs xdotool (scripts/setup-deps)" >&2; exit 1; }
fi
SECONDS_CPU=${1:-20}
STARTS=${STARTS:-9}
BUILD=${BUILD:-$ROOT/build-bench}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j2 --target tonaro tonaro_reference_window >/dev/null
TONARO=$BUILD/src/tonaro
REFERENCE=$BUILD/bench/ui/tonaro_reference_window

. bench/ui/desktop-env.sh
# A display of our own.
start_xvfb "${DISPLAY_NUMBER:-97}"
export SDL_AUDIODRIVER=dummy
export QT_QPA_PLATFORM=xcb
# The player keeps its LISTE folder beside the executable when it can.

make_tone_mp3
MP3=$WORK/tone.mp3

TICKS=$(getconf CLK_TCK)
cpu_ticks() {  # utime + stime of the given processes, in clock ticks
  local total=0 p
  for p in "$@"; do
    total=$((total + $(awk '{print $14 + $15}' "/proc/$p/stat")))
  done
  echo "$total"
}
# percent of one core used by the processes over SECONDS_CPU, after 3 s warm-up
cpu_percent() {
  sleep 3
  local a b
  a=$(cpu_ticks "$@")
  sleep "$SECONDS_CPU"
  b=$(cpu_ticks "$@")
  awk -v d=$((b - a)) -v t="$TICKS" -v s="$SECONDS_CPU" 'BEGIN{printf "%.3f", 100 * d / t / s}'
}
peak_kib() { awk '/^VmHWM:/{print $2}' "/proc/$1/status"; }
stop() {  # SIGTERM, and SIGKILL for whatever still runs a second later
  kill "$@" 2>/dev/null || true
  for _ in $(seq 10); do kill -0 "$@" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$@" 2>/dev/null || true
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.2f", a / b; else print "inf" }'; }

# 1. Playing.
"$TONARO" "$MP3" >/dev/null 2>&1 &
T=$!; PIDS+=($T)
PLAY_CPU=$(cpu_percent "$T")
PLAY_PEAK=$(peak_kib "$T")
stop "$T"

# 1b. Playing with the mini panel shown: a right click on the window's caption
# opens its menu, whose last item is "Mali panel".
visible_window() {  # pid: the one visible window of that process, once there is one
  local w
  for _ in $(seq 50); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
  return 1
}
PANEL_CPU=-
if [ "$MINI_PANEL" = 1 ]; then
  "$TONARO" "$MP3" >/dev/null 2>&1 &
  T=$!; PIDS+=($T)
  MAIN_WINDOW=$(visible_window "$T")
  xdotool mousemove --window "$MAIN_WINDOW" 40 5 click 3
  sleep 0.5
  xdotool key Up key Return
  sleep 0.5
  PANEL_WINDOW=$(visible_window "$T")
  if [ "$PANEL_WINDOW" = "$MAIN_WINDOW" ]; then
    echo "the mini panel did not open" >&2
    exit 1
  fi
  xdotool mousemove 0 0  # nothing hovers over the panel
  PANEL_CPU=$(cpu_percent "$T")
  stop "$T"
fi

# The same pipe as `mpg123 -q -s FILE | pv -q -L 176400 > /dev/null`, through
# a named pipe so that both process ids are known.
mkfifo "$WORK/pipe"
mpg123 -q -s "$MP3" >"$WORK/pipe" 2>/dev/null &
DECODER=$!
pv -q -L 176400 <"$WORK/pipe" >/dev/null &
PACER=$!
PIDS+=("$DECODER" "$PACER")
REF_CPU=$(cpu_percent "$DECODER" "$PACER")
stop "$DECODER" "$PACER"

# 2. Stopped.
"$TONARO" >/dev/null 2>&1 &
T=$!; PIDS+=($T)
IDLE_CPU=$(cpu_percent "$T")
IDLE_PEAK=$(peak_kib "$T")
stop "$T"

# 3. The reference window's memory.
"$REFERENCE" >/dev/null 2>&1 &
R=$!; PIDS+=($R)
sleep 3
REF_PEAK=$(peak_kib "$R")
stop "$R"

# 4. Start-up to the first exposure, median of STARTS.
startup_ms() {  # program [args]: ms from exec to the window's first exposure
  local out=$WORK/expose.$$ start mark pid
  : >"$out"
  start=$(date +%s%6N)
  TONARO_EXPOSE_MARK=1 "$@" >"$out" 2>/dev/null &
  pid=$!
  for _ in $(seq 200); do grep -q '^exposed' "$out" && break; sleep 0.02; done
  mark=$(awk '/^exposed/{print $2; exit}' "$out")
  stop "$pid"
  awk -v a="$start" -v b="$mark" 'BEGIN{printf "%.1f\n", (b - a) / 1000}'
}
median() { sort -n | awk '{v[NR]=$1} END{print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
TON_START=$(for _ in $(seq "$STARTS"); do startup_ms "$TONARO"; done | median)
REF_START=$(for _ in $(seq "$STARTS"); do startup_ms "$REFERENCE"; done | median)

printf '\nTonaro window under Xvfb, SDL_AUDIODRIVER=dummy (%s s per CPU figure, %s starts)\n' \
  "$SECONDS_CPU" "$STARTS"
printf '%-44s %10s %12s %8s %6s\n' "figure" "tonaro" "reference" "ratio" "limit"
printf '%-44s %9s%% %11s%% %8s %6s\n' "CPU playing 320 kbit/s MP3 (% of a core)" "$PLAY_CPU" "$REF_CPU" \
  "$(ratio "$PLAY_CPU" "$REF_CPU")" "6x"
if [ "$MINI_PANEL" = 1 ]; then
  printf '%-44s %9s%% %11s%% %8s %6s\n' "CPU playing, mini panel shown (% of a core)" "$PANEL_CPU" \
    "$REF_CPU" "$(ratio "$PANEL_CPU" "$REF_CPU")" "6x"
fi
printf '%-44s %9s%% %12s %8s %6s\n' "CPU stopped, window shown (% of a core)" "$IDLE_CPU" "-" "-" "0.3%"
printf '%-44s %10s %12s %8s %6s\n' "peak memory stopped (KiB)" "$IDLE_PEAK" "$REF_PEAK" \
  "$(ratio "$IDLE_PEAK" "$REF_PEAK")" "1.7x"
printf '%-44s %10s %12s %8s %6s\n' "peak memory playing (KiB)" "$PLAY_PEAK" "$REF_PEAK" \
  "$(ratio "$PLAY_PEAK" "$REF_PEAK")" "1.7x"
printf '%-44s %10s %12s %8s %6s\n' "start-up to shown window (ms, median)" "$TON_START" "$REF_START" \
  "$(ratio "$TON_START" "$REF_START")" "1.5x"
