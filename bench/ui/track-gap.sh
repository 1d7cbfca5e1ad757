#!/usr/bin/env bash
# The silence between two consecutive tracks with "Sviraj redom" on, on SDL's
# disk driver (real-time paced) and on the player's own PulseAudio stream to a
# headless server with a null sink (its monitor recorded with parec).
# Usage: bench/ui/track-gap.sh [runs (default 3)]
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-3}
BUILD=${BUILD:-$PWD/build}
cmake --build "$BUILD" -j2 --target track_gap >/dev/null
GAP=$BUILD/bench/ui/track_gap
SCRATCH=$(mktemp -d)
cleanup() {
  [ -n "${PARECPID:-}" ] && kill "$PARECPID" 2>/dev/null || true
  if [ -n "${PULSEPID:-}" ]; then kill "$PULSEPID" 2>/dev/null; wait "$PULSEPID" 2>/dev/null; fi || true
  [ -n "${KEEP:-}" ] || rm -rf "$SCRATCH"; [ -n "${KEEP:-}" ] && echo "kept $SCRATCH"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen

echo "== SDL disk driver (float stereo 44100)"
for run in $(seq "$RUNS"); do
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$SCRATCH/disk$run.raw" "$GAP" >/dev/null
  "$GAP" --analyse "$SCRATCH/disk$run.raw"
done

echo "== own PulseAudio stream, null sink monitor (float stereo 44100)"
mkdir -p "$SCRATCH/pulse"
HOME=$SCRATCH/pulse XDG_RUNTIME_DIR=$SCRATCH/pulse pulseaudio --daemonize=no --exit-idle-time=-1 -n \
  --load=module-null-sink \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$SCRATCH/pulse/pulse.sock" \
  >"$SCRATCH/pulse/log" 2>&1 &
PULSEPID=$!
export PULSE_SERVER=unix:$SCRATCH/pulse/pulse.sock
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
for run in $(seq "$RUNS"); do
  parec -d null.monitor --format=float32le --rate=44100 --channels=2 --raw --latency-msec=20 \
    >"$SCRATCH/pulse$run.raw" &
  PARECPID=$!
  sleep 0.3
  env -u SDL_AUDIODRIVER "$GAP" >/dev/null
  sleep 0.5
  kill -INT "$PARECPID"; wait "$PARECPID" 2>/dev/null || true
  PARECPID=
  "$GAP" --analyse "$SCRATCH/pulse$run.raw"
done
