#!/usr/bin/env bash
# Builds the bundled pack in data/ from tools/pack-words.tsv: pictures from
# Fluent Emoji (MIT) at 800 x 800, the wrong-order sound and the applause
# synthesised with sox, and every recording spoken by espeak-ng's Polish
# voice through "wyrazogram-pakiet uzupelnij", the tool parents use, so
# that the pack and the tool can never differ. All sounds are made equally
# loud (-20 LUFS by EBU R128, true peaks at or under -1 dBTP).
#
#   bash tools/make-pack.sh            # the whole pack, anew
#
# Needs network access to Debian's packages and the npm registry the first time.
# Run with bash tools/make-pack.sh; it builds the tool first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
table="$here/tools/pack-words.tsv"
data="$here/data"
emoji_version=1.3.0

# command -> the Debian package that brings it
declare -A need=([espeak-ng]=espeak-ng [sox]=sox [rsvg-convert]=librsvg2-bin
                 [/usr/bin/convert]=imagemagick [/usr/bin/montage]=imagemagick
                 [uconv]=icu-devtools [npm]=npm)
missing=()
for c in "${!need[@]}"; do
    command -v "$c" >/dev/null 2>&1 || missing+=("${need[$c]}")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
# A `convert` earlier in PATH may not be ImageMagick's.
convert=/usr/bin/convert

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
npm install --silent --no-save --prefix "$scratch/npm" "fluentui-emoji@$emoji_version" >/dev/null
icons="$scratch/npm/node_modules/fluentui-emoji/icons/modern"
[ -d "$icons" ] || { echo "fluentui-emoji has no icons/modern" >&2; exit 1; }

bash "$here/scripts/setup.sh" >/dev/null
cmake --build "$here/build" --target wyrazogram-pakiet >/dev/null
pakiet="$here/build/pakiet/wyrazogram-pakiet"

rm -rf "$data/Zasoby" "$data/Sylaby" "$data/Sylabizacja"
mkdir -p "$data/Zasoby" "$data/Sylaby" "$data/Sylabizacja"

rate=22050
# The same files every run: sox otherwise dithers with fresh noise.
export SOX_OPTS=-R
fmt=(-r $rate -c 1 -b 16 -e signed-integer)

# Pictures: rendered large, flattened on white, trimmed, centred in 800 x 800
# (twice the picture box, sharp on a screen scaled by 2).
while IFS=$'\t' read -r word picture fixes; do
    [[ -z "$word" || "$word" == \#* ]] && continue
    word="$(printf '%s' "$word" | uconv -x any-nfc)"
    if [[ "$picture" == *+* ]]; then
        # Two icons as one scene: the second at 70 % in front of the first's
        # lower right, overlapping it enough to read as a pair, not a row.
        rsvg-convert -w 1000 -h 1000 "$icons/${picture%%+*}.svg" -o "$scratch/back.png"
        rsvg-convert -w 700 -h 700 "$icons/${picture#*+}.svg" -o "$scratch/front.png"
        "$convert" "$scratch/back.png" -trim +repage "$scratch/back.png"
        "$convert" "$scratch/front.png" -trim +repage "$scratch/front.png"
        read -r bw bh < <("$convert" "$scratch/back.png" -format '%w %h\n' info:)
        read -r fw fh < <("$convert" "$scratch/front.png" -format '%w %h\n' info:)
        "$convert" -page +0+0 "$scratch/back.png" \
            -page +$((bw - fw * 7 / 10))+$((bh - fh * 43 / 100)) "$scratch/front.png" \
            -background none -layers merge +repage "$scratch/pic.png"
    else
        rsvg-convert -w 1000 -h 1000 "$icons/$picture.svg" -o "$scratch/pic.png"
    fi
    "$convert" "$scratch/pic.png" -background white -alpha remove -alpha off \
        -trim +repage -resize 680x680 -gravity center -extent 800x800 \
        -strip -sampling-factor 4:2:0 -quality 80 "$data/Zasoby/$word.jpg"
done < "$table"

# Wrong order: two soft falling notes, a gentle "not yet".
sox -n "${fmt[@]}" "$scratch/n1.wav" synth 0.22 sine 523.25 fade q 0.02 0.22 0.10
sox -n "${fmt[@]}" "$scratch/n2.wav" synth 0.42 sine 392.00 sine 392.00 fade q 0.02 0.42 0.30 remix 1
sox "$scratch/n1.wav" "$scratch/n2.wav" "$scratch/zle.wav" tremolo 6 30
"$pakiet" wyrownaj "$scratch/zle.wav" "$data/Zasoby/zle.wav" >/dev/null

# Applause: eight people clapping, each clap a short burst of noise with
# its own colour, at uneven intervals; the same every time (fixed seeds).
RANDOM=2026
clappers=()
for p in 1 2 3 4 5 6 7 8; do
    low=$((600 + RANDOM % 900)); high=$((3000 + RANDOM % 3000))
    sox -R -n "${fmt[@]}" "$scratch/clap$p.wav" synth 0.045 whitenoise \
        fade q 0.001 0.045 0.04 highpass $low lowpass $high
    parts=("$scratch/lead$p.wav")
    # Drawn here: a command substitution's subshell draws from a fresh seed.
    lead=$((1 + RANDOM % 19))
    sox -n "${fmt[@]}" "$scratch/lead$p.wav" trim 0 0.$(printf '%02d' $lead)
    t=0
    while [ $t -lt 2600 ]; do
        gap=$((140 + RANDOM % 120))
        sox -n "${fmt[@]}" "$scratch/gap$p-$t.wav" trim 0 0.$(printf '%03d' $gap)
        parts+=("$scratch/clap$p.wav" "$scratch/gap$p-$t.wav")
        t=$((t + gap + 45))
    done
    sox "${parts[@]}" "$scratch/clapper$p.wav"
    clappers+=(-v 0.$((5 + RANDOM % 5)) "$scratch/clapper$p.wav")
done
sox -m "${clappers[@]}" "$scratch/crowd.wav" fade q 0.08 -0 0.7
"$pakiet" wyrownaj "$scratch/crowd.wav" "$data/Zasoby/oklaski.wav" >/dev/null

# Every recording of every word, spoken as the parents' tool speaks them.
"$pakiet" uzupelnij "$data" >/dev/null
"$pakiet" sprawdz "$data" | tail -1
bash "$here/tools/mark-pack.sh" "$data"

# A contact sheet of all pictures, to look at with a child's eyes.
montage -label '%t' "$data"/Zasoby/*.jpg -tile 8x -geometry 160x160+6+6 "$scratch/sheet.png" 2>/dev/null \
    && cp "$scratch/sheet.png" "$here/build/contact-sheet.png" && echo "Contact sheet: build/contact-sheet.png"

echo "Pack: $(ls "$data/Zasoby"/*.jpg | wc -l) pictures, $(ls "$data/Sylaby" | wc -l) syllables, $(du -sh "$data" | cut -f1)"
