#!/usr/bin/env bash
# The player as it runs on a desktop: through a sound server, beside a
# well-known player, started with and without a file. All in one run, under
# an Xvfb and a PulseAudio server (one null sink) that this script starts:
#   1. CPU while a 320 kbit/s MP3 plays: the player's, the sound server's and
#      their sum, for Tonaro through PulseAudio (its own stream, and SDL's
#      with SDL_AUDIODRIVER=pulseaudio), for Tonaro on SDL's dummy driver, and
#      for Audacious (Qt mode) when it is installed;
#   2. peak memory while the MP3 plays, against the smallest Qt Widgets
#      program that shows a window (bench/ui/ReferenceWindow.cpp);
#   3. start-up to the first exposure of the window, median of STARTS
#      (default 9), without and with the MP3 as argument, against that program.
# CPU is the run time of every thread (/proc/PID/task/*/schedstat), as % of
# one core, over SECONDS after 3 s of warm-up.
# Usage: bench/ui/desktop.sh [seconds (default 20)]   RUNS=3 repeats it all;
# TONARO=path measures that program instead of the build's.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
SECONDS_CPU=${1:-20}
STARTS=${STARTS:-9}
RUNS=${RUNS:-1}
BUILD=${BUILD:-$ROOT/build-bench}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# An existing build folder (BUILD=build) is used as it is configured.
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONARO_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$BUILD" -j2 --target tonaro tonaro_reference_window >/dev/null
TONARO=${TONARO:-$BUILD/src/tonaro}
REFERENCE=$BUILD/bench/ui/tonaro_reference_window

. bench/ui/desktop-env.sh
use_own_home
start_xvfb "${DISPLAY_NUMBER:-96}"
export QT_QPA_PLATFORM=xcb
start_pulse
make_tone_mp3 swelling
MP3=$WORK/tone.mp3

runtime_ns() {  # summed run time of every thread of the given processes
  local p
  for p in "$@"; do cat /proc/"$p"/task/*/schedstat 2>/dev/null; done | awk '{s += $1} END {printf "%.0f", s}'
}
percent() { awk -v d="$1" -v s="$SECONDS_CPU" 'BEGIN{printf "%.2f", 100 * d / 1e9 / s}'; }
peak_kib() { awk '/^VmHWM:/{print $2}' "/proc/$1/status"; }
stop() {  # SIGTERM, and SIGKILL for whatever still runs a second later
  kill "$@" 2>/dev/null || true
  for _ in $(seq 10); do kill -0 "$@" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$@" 2>/dev/null || true
  for p in "$@"; do wait "$p" 2>/dev/null || true; done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a + b}'; }

# play NAME COMMAND...: starts the player, checks that the server has a
# stream from it when it should, measures; sets PLAYER_CPU, SERVER_CPU, PEAK.
play() {
  local name=$1 pid a b c d
  shift
  "$@" >/dev/null 2>&1 &
  pid=$!
  PIDS+=("$pid")
  sleep 3
  LATENCY=$(pactl list sink-inputs | awk '/Buffer Latency/{b=$3} /Sink Latency/{s=$3} END{if (b) printf "%.0f+%.0f ms", b/1000, s/1000; else print "-"}')
  a=$(runtime_ns "$pid")
  b=$(runtime_ns "$SERVER")
  sleep "$SECONDS_CPU"
  c=$(runtime_ns "$pid")
  d=$(runtime_ns "$SERVER")
  PLAYER_CPU=$(percent $((c - a)))
  SERVER_CPU=$(percent $((d - b)))
  PEAK=$(peak_kib "$pid")
  stop "$pid"
  printf '%-34s %9s%% %9s%% %9s%% %11s %16s\n' "$name" "$PLAYER_CPU" "$SERVER_CPU" \
    "$(sum "$PLAYER_CPU" "$SERVER_CPU")" "$PEAK" "$LATENCY"
}

startup_ms() {  # program [args]: ms from exec to the window's first exposure
  local out=$WORK/expose start mark pid
  : >"$out"
  start=$(date +%s%6N)
  TONARO_EXPOSE_MARK=1 "$@" >"$out" 2>/dev/null &
  pid=$!
  for _ in $(seq 250); do grep -q '^exposed' "$out" && break; sleep 0.02; done
  mark=$(awk '/^exposed/{print $2; exit}' "$out")
  stop "$pid"
  awk -v a="$start" -v b="$mark" 'BEGIN{printf "%.1f\n", (b - a) / 1000}'
}
median() { sort -n | awk '{v[NR]=$1} END{print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

for run in $(seq "$RUNS"); do
  printf '\n=== run %s of %s: %s s per CPU figure, %s starts; load average %s\n' "$run" "$RUNS" \
    "$SECONDS_CPU" "$STARTS" "$(cut -d' ' -f1-3 /proc/loadavg)"
  printf '%-34s %10s %10s %10s %11s %16s\n' "playing the 320 kbit/s MP3" "player" "server" "sum" \
    "peak KiB" "server buffer"
  play "Tonaro, own PulseAudio stream" env -u SDL_AUDIODRIVER "$TONARO" "$MP3"
  TONARO_PULSE_SUM=$(sum "$PLAYER_CPU" "$SERVER_CPU")
  TONARO_PEAK=$PEAK
  play "Tonaro, PulseAudio through SDL" env SDL_AUDIODRIVER=pulseaudio "$TONARO" "$MP3"
  play "Tonaro, SDL dummy driver" env SDL_AUDIODRIVER=dummy "$TONARO" "$MP3"
  AUDACIOUS_SUM=-
  if command -v audacious >/dev/null; then
    play "Audacious (Qt), PulseAudio" audacious -Q "$MP3"
    AUDACIOUS_SUM=$(sum "$PLAYER_CPU" "$SERVER_CPU")
  fi

  "$REFERENCE" >/dev/null 2>&1 &
  R=$!
  PIDS+=("$R")
  sleep 3
  REF_PEAK=$(peak_kib "$R")
  stop "$R"

  # As on a desktop: the player's own stream to the server. The three kinds
  # of start take turns, so that a busy moment of the machine falls on all.
  unset SDL_AUDIODRIVER
  : >"$WORK/bare" && : >"$WORK/file" && : >"$WORK/reference"
  for _ in $(seq "$STARTS"); do
    startup_ms "$TONARO" >>"$WORK/bare"
    startup_ms "$TONARO" "$MP3" >>"$WORK/file"
    startup_ms "$REFERENCE" >>"$WORK/reference"
  done
  TON_BARE=$(median <"$WORK/bare")
  TON_FILE=$(median <"$WORK/file")
  REF_START=$(median <"$WORK/reference")

  printf '%-44s %10s %10s %8s %6s\n' "figure" "tonaro" "reference" "ratio" "limit"
  printf '%-44s %9s%% %9s%% %8s %6s\n' "CPU, player + server (Audacious's sum)" "$TONARO_PULSE_SUM" \
    "$AUDACIOUS_SUM" "$(ratio "$TONARO_PULSE_SUM" "$AUDACIOUS_SUM")" "1x"
  printf '%-44s %10s %10s %8s %6s\n' "peak memory playing (KiB)" "$TONARO_PEAK" "$REF_PEAK" \
    "$(ratio "$TONARO_PEAK" "$REF_PEAK")" "1.5x"
  printf '%-44s %10s %10s %8s %6s\n' "start-up to shown window (ms, median)" "$TON_BARE" "$REF_START" \
    "$(ratio "$TON_BARE" "$REF_START")" "1.3x"
  printf '%-44s %10s %10s %8s %6s\n' "start-up with the MP3 as argument (ms)" "$TON_FILE" "$REF_START" \
    "$(ratio "$TON_FILE" "$REF_START")" "1.3x"
done
