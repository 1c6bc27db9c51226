#!/bin/bash
# Runs a command (default: a shell) against a private PulseAudio daemon
# whose socket, home and runtime folder sit in a fresh temporary folder:
# a 440 Hz sine source "tone" (played into null sink "tone_gen") and null
# sinks "out" and "spare", unless
# TONES and SINKS say otherwise (TONES= for none). The daemon is stopped by
# its pid when the command ends; its log stays in $PRIVATE_PULSE_DIR/pulse.log
# until then.
#   tests/tools/private-pulse.sh build/mavrotel-audioprobe devices
#   TONES= SINKS=out tests/tools/private-pulse.sh
set -eu
TONES=${TONES-"tone:440"}
SINKS=${SINKS-"out spare"}
dir=$(mktemp -d "${TMPDIR:-/tmp}/private-pulse.XXXXXX")
mkdir -p "$dir/home/.config" "$dir/run"
export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home/.config"
export PULSE_SERVER="unix:$dir/native" PRIVATE_PULSE_DIR="$dir"
unset DBUS_SESSION_BUS_ADDRESS
pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --log-level=info \
  --log-target=file:"$dir/pulse.log" -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" &
pid=$!
trap 'kill ${keepers:-} $pid 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null || { echo "private-pulse: the daemon did not come up" >&2; exit 1; }
# A null sink renders 2 s ahead until a client asks for less; a small
# listener on each monitor keeps every sink prompt from the start.
keep() {
  parecord --raw --format=u8 --rate=1000 --channels=1 --latency-msec=10 "--device=$1.monitor" >/dev/null &
  keepers="${keepers:-} $!"
}
for s in $SINKS; do
  pactl load-module module-null-sink "sink_name=$s" >/dev/null
  keep "$s"
done
# module-sine-source delivers in 2-second lumps; a sine played into a null
# sink and offered again as an ordinary source flows steadily.
for t in $TONES; do
  name=${t%%:*} hz=${t##*:}
  pactl load-module module-null-sink "sink_name=${name}_gen" >/dev/null
  pactl load-module module-sine "sink=${name}_gen" "frequency=$hz" >/dev/null
  pactl load-module module-remap-source "source_name=$name" "master=${name}_gen.monitor" \
    "source_properties=device.description=Sine_source_at_${hz}_Hz" >/dev/null
  keep "${name}_gen"
done
# The sinks take up the short latency once what they rendered ahead at
# creation (up to 2 s) has run out.
sleep 2.2
echo "private-pulse: PULSE_SERVER=$PULSE_SERVER (pid $pid)" >&2
if [ $# -eq 0 ]; then set -- "${SHELL:-/bin/sh}"; fi
"$@"
