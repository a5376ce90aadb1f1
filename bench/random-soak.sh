#!/usr/bin/env bash
# Random real input for a while: clicks, drags, double clicks and keys on
# whatever window of the program is in front, on a private X server
# (1024 x 600, openbox), its resident memory read every minute. Prints the
# memory, and the program's own complaints (a sanitizer's report) if any.
# Usage: random-soak.sh SECONDS PROGRAM [ARGS...]   (started in the current folder)
set -u
seconds=$1; shift
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x600x24 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$tmp/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
"$@" >"$tmp/log" 2>&1 &
program=$!
pids+=($program)
sleep 3
keys=(Tab Tab space Return Left Right BackSpace Escape F11 a k o t e u Up Down Delete shift+Tab)
start=$(date +%s)
next_sample=$start
actions=0
echo "seconds  RSS (MB)"
while [ $(( $(date +%s) - start )) -lt "$seconds" ] && kill -0 "$program" 2>/dev/null; do
    now=$(date +%s)
    if [ "$now" -ge "$next_sample" ]; then
        rss=$(awk '/VmRSS/ {print $2}' /proc/$program/status 2>/dev/null)
        printf '%7d  %7.1f\n' $((now - start)) "$(echo "${rss:-0} / 1024" | bc -l)"
        next_sample=$((next_sample + 60))
    fi
    x=$((RANDOM % 1024)); y=$((RANDOM % 600))
    case $((RANDOM % 6)) in
        0|1) xdotool mousemove "$x" "$y" click 1 ;;
        2) xdotool mousemove "$x" "$y" mousedown 1 mousemove $((RANDOM % 1024)) $((RANDOM % 600)) mouseup 1 ;;
        3) xdotool mousemove "$x" "$y" click --repeat 4 --delay 60 1 ;;
        4) xdotool key "${keys[$((RANDOM % ${#keys[@]}))]}" ;;
        5) xdotool key --delay 40 "${keys[$((RANDOM % ${#keys[@]}))]}" "${keys[$((RANDOM % ${#keys[@]}))]}" ;;
    esac
    actions=$((actions + 1))
    sleep 0.0$((RANDOM % 9 + 1))
done
if kill -0 "$program" 2>/dev/null; then
    echo "still running after $actions actions"
else
    wait "$program"; echo "ended by itself (exit $?) after $actions actions"
fi
grep -E 'ERROR: AddressSanitizer|runtime error|LeakSanitizer|SUMMARY' "$tmp/log" | head -20 || true
