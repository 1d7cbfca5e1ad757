#!/usr/bin/env bash
# Two builds of the player, taking turns under one Xvfb and one PulseAudio
# server (null sink), while the swelling MP3 of desktop.sh plays and the
# meters move: what the GUI thread, the rest of the player and the sound
# server cost, and how often the GUI thread calls into the kernel. On a shared
# machine only figures taken in the same minutes compare; the turns put a busy
# moment on both.
# Usage: bench/ui/meters-ab.sh OLD_BINARY NEW_BINARY [seconds (default 20)]
#   ROUNDS=3 turns of each; STRACE=1 adds a second pass per turn counting the
#   GUI thread's system calls (strace -c, which slows it: count, do not time);
#   PANEL=1 plays with the mini panel shown in the window's place, MINIMISED=1
#   with the window minimised (both under openbox, through xdotool).
set -euo pipefail
OLD=$1
NEW=$2
SECONDS_CPU=${3:-20}
ROUNDS=${ROUNDS:-3}

. "$(dirname "$0")/desktop-env.sh"
use_own_home
start_xvfb "${DISPLAY_NUMBER:-95}"
export QT_QPA_PLATFORM=xcb
if [ "${PANEL:-0}" = 1 ] || [ "${MINIMISED:-0}" = 1 ]; then
  openbox >/dev/null 2>&1 &
  PIDS+=($!)
fi

start_pulse
unset SDL_AUDIODRIVER
make_tone_mp3 swelling

ns() { awk '{s += $1} END {printf "%.0f", s}' "$@" 2>/dev/null; }
pct() { awk -v d="$1" -v s="$SECONDS_CPU" 'BEGIN{printf "%.2f", 100 * d / 1e9 / s}'; }

enter_panel() {  # the user's way: right click on the caption strip, the menu's last item
  local win
  win=$(xdotool search --sync --onlyvisible --pid "$1" | head -1)
  xdotool mousemove --window "$win" 60 8 click 3
  sleep 0.5
  xdotool key Up Return
  sleep 0.5
}

# The GUI thread's user and system clock ticks and its voluntary context
# switches (each one a sleep and a wake-up).
gui_counts() {
  awk '{print $14, $15}' "/proc/$1/task/$1/stat"
  awk '/^voluntary_ctxt_switches/{print $2}' "/proc/$1/task/$1/status"
}

minimise() {
  xdotool windowminimize --sync "$(xdotool search --sync --onlyvisible --pid "$1" | head -1)"
  sleep 0.5
}

start_player() {  # binary: plays the tone, as the turn asks it shown; sets pid
  "$1" "$WORK/tone.mp3" >/dev/null 2>&1 &
  pid=$!
  PIDS+=("$pid")
  sleep 3
  if [ "${PANEL:-0}" = 1 ]; then enter_panel "$pid"; fi
  if [ "${MINIMISED:-0}" = 1 ]; then minimise "$pid"; fi
}

measure() {  # name binary
  local name=$1 pid g0 p0 s0 g1 p1 s1 c0 c1
  start_player "$2"
  g0=$(ns "/proc/$pid/task/$pid/schedstat")
  p0=$(ns /proc/"$pid"/task/*/schedstat)
  s0=$(ns /proc/"$SERVER"/task/*/schedstat)
  c0=$(gui_counts "$pid" | xargs)
  sleep "$SECONDS_CPU"
  c1=$(gui_counts "$pid" | xargs)
  g1=$(ns "/proc/$pid/task/$pid/schedstat")
  p1=$(ns /proc/"$pid"/task/*/schedstat)
  s1=$(ns /proc/"$SERVER"/task/*/schedstat)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  printf '%-4s %8s%% %8s%% %8s%% %8s%% %8s%% %s   load %s\n' "$name" "$(pct $((g1 - g0)))" \
    "$(pct $((p1 - p0 - g1 + g0)))" "$(pct $((p1 - p0)))" "$(pct $((s1 - s0)))" \
    "$(pct $((p1 - p0 + s1 - s0)))" \
    "$(echo "$c0 $c1" | awk -v s="$SECONDS_CPU" '{printf "%9d %9d %9.0f", $4 - $1, $5 - $2, ($6 - $3) / s}')" \
    "$(cut -d' ' -f1 /proc/loadavg)"
}

count_calls() {  # name binary: the GUI thread's system calls per second
  local name=$1 pid
  start_player "$2"
  timeout -s INT "$SECONDS_CPU" strace -c -p "$pid" -o "$WORK/calls" >/dev/null 2>&1 || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v s="$SECONDS_CPU" '
    $1 ~ /^[0-9.]+$/ && NF >= 5 {c[$NF] = $4}
    $1 == "100.00" {total = $3}
    END {
      printf "%-4s GUI thread system calls/s: %.0f (", n, total / s
      for (k in c) if (c[k] / s >= 1) printf " %s %.0f", k, c[k] / s
      print " )"
    }' "$WORK/calls"
}

printf '%-4s %9s %9s %9s %9s %9s %9s %9s %9s\n' "" "GUI" "rest" "player" "server" "sum" \
  "GUI user" "GUI sys" "wakeups/s"
printf '     (%% of one core over %s s; GUI user and system in clock ticks; wake-ups of the GUI thread)\n' \
  "$SECONDS_CPU"
for round in $(seq "$ROUNDS"); do
  measure old "$OLD"
  measure new "$NEW"
done
if [ "${STRACE:-0}" = 1 ]; then
  count_calls old "$OLD"
  count_calls new "$NEW"
fi
