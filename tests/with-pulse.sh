#!/usr/bin/env bash
# Runs a command against a private PulseAudio server whose default output is
# a null sink "nul" (its monitor "nul.monitor" captures what is played), and
# stops the server afterwards.
set -u
runtime="$(mktemp -d)"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
unset PULSE_SERVER
pulseaudio -D --system=false --exit-idle-time=-1 --disallow-exit -n \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=nul" 2>/dev/null
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
"$@"
rc=$?
pulseaudio --kill 2>/dev/null
rm -rf "$runtime"
exit $rc
