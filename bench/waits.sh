#!/usr/bin/env bash
# Two waits a parent could meet, timed on the real programs against a
# private sound server (tests/with-pulse.sh):
#  - the workshop quit (SIGTERM) one second after opening a pack of WORDS
#    words, each with a 2000 x 1500 photo and its recordings (hard links to
#    one file of each, so the pack is made at once): the time until it ends;
#  - `wyrazogram-pakiet nagraj` with the sound server stopped (SIGSTOP):
#    the time until it gives up, and what it says.
# Usage: bench/waits.sh BUILD_DIR [WORDS=1000] [RUNS=5]
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
words=${2:-1000}
runs=${3:-5}
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -f "$XDG_RUNTIME_DIR/pulse/pid" ]; then
    exec "$here/tests/with-pulse.sh" "$0" "$@"
fi
export QT_QPA_PLATFORM=offscreen
pack=$(mktemp -d)
trap 'rm -rf "$pack"' EXIT
mkdir -p "$pack/Zasoby" "$pack/Sylaby" "$pack/Sylabizacja"
convert -size 2000x1500 gradient:skyblue-darkgreen -quality 90 "$pack/photo.jpg"
sox -n -r 22050 -c 1 -b 16 "$pack/voice.wav" synth 1.5 sine 440 vol 0.15
syllables=(ba de ki lo mu py ra se ti wo)
for ((i = 0; i < words; i++)); do
    a=${syllables[i % 10]} b=${syllables[i / 10 % 10]} c=${syllables[i / 100 % 10]} d=${syllables[i / 1000 % 10]}
    ln "$pack/photo.jpg" "$pack/Zasoby/$a-$b-$c-$d.jpg"
    ln "$pack/voice.wav" "$pack/Zasoby/$a$b$c$d.wav"
    ln "$pack/voice.wav" "$pack/Sylabizacja/$a-$b-$c-$d.wav"
done
for s in "${syllables[@]}"; do ln "$pack/voice.wav" "$pack/Sylaby/$s.wav"; done

now() { date +%s.%N; }
echo "The workshop quit 1 s after opening $words words ($runs runs):"
for ((r = 0; r < runs; r++)); do
    "$build/pracownia/wyrazogram-pracownia" "$pack" >/dev/null 2>&1 &
    workshop=$!
    sleep 1
    start=$(now)
    kill -TERM "$workshop"
    wait "$workshop"
    printf '  %.2f s\n' "$(echo "$(now) - $start" | bc)"
done

echo "nagraj with the sound server stopped:"
pactl load-module module-null-sink sink_name=mic >/dev/null
pactl load-module module-remap-source master=mic.monitor source_name=micin >/dev/null
pactl set-default-source micin
server=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
kill -STOP "$server"
start=$(now)
said=$("$build/pakiet/wyrazogram-pakiet" nagraj "$pack/take.wav" 2>&1)
end=$(now)
kill -CONT "$server"
printf '  %.2f s: %s\n' "$(echo "$end - $start" | bc)" "$said"
