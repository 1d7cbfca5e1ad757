# Sourced by the desktop benchmarks: a work folder removed on exit, with the
# programs' home, settings and runtime folder inside it, and the pieces of a
# desktop that each script starts as it needs them. Every process started
# here or added to PIDS is ended on exit.

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# Everything the programs keep (settings, the server's socket) stays in here.
use_own_home() {
  export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run XDG_CONFIG_HOME=$WORK/home/.config
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

start_xvfb() {  # display number; exports DISPLAY once the server answers
  Xvfb ":$1" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  PIDS+=($!)
  export DISPLAY=":$1"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}

# A PulseAudio server with one null sink; sets SERVER to its process id.
start_pulse() {
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --load=module-null-sink \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$WORK/pulse.sock" >/dev/null 2>&1 &
  SERVER=$!
  PIDS+=("$SERVER")
  export PULSE_SERVER=unix:$WORK/pulse.sock
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null
}

# A minute of tone as a 320 kbit/s MP3 at $WORK/tone.mp3. With "swelling" it
# swells and fades (between about -6 and -46 dBFS, one cycle in 2 s) so the
# meters move as they do with music.
make_tone_mp3() {
  local shape=()
  [ "${1:-}" = swelling ] && shape=(tremolo 0.5 99)
  sox -n -r 44100 -c 2 -b 16 "$WORK/tone.wav" synth 60 sine 440 sine 660 vol 0.5 "${shape[@]}"
  lame --quiet -b 320 "$WORK/tone.wav" "$WORK/tone.mp3"
}
