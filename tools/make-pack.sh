#!/usr/bin/env bash
# Builds the bundled pack in data/ from tools/pack-words.tsv: pictures from
# Fluent Emoji (MIT), recordings from espeak-ng's Polish voice, and the
# wrong-order and reward sounds synthesised with sox.
#
#   bash tools/make-pack.sh            # the whole pack, anew
#
# Needs network access to Debian's packages and the npm registry the first time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
table="$here/tools/pack-words.tsv"
data="$here/data"
emoji_version=1.3.0

# command -> the Debian package that brings it
declare -A need=([espeak-ng]=espeak-ng [sox]=sox [rsvg-convert]=librsvg2-bin
                 [/usr/bin/convert]=imagemagick [uconv]=icu-devtools [npm]=npm)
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

rm -rf "$data/Zasoby" "$data/Sylaby" "$data/Sylabizacja"
mkdir -p "$data/Zasoby" "$data/Sylaby" "$data/Sylabizacja"

rate=22050
fmt=(-r $rate -c 1 -b 16 -e signed-integer)

# Pronunciation fixes: text -> [[phonemes]].
declare -A fix
while IFS=$'\t' read -r word picture fixes; do
    [[ -z "$word" || "$word" == \#* ]] && continue
    for f in $fixes; do fix["${f%%=*}"]="${f#*=}"; done
done < "$table"

# Speaks text (or its fix) into a trimmed clip with no padding.
speak_clip() {
    local text="$1" out="$2" input="$1"
    [ -n "${fix[$text]:-}" ] && input="${fix[$text]}"
    espeak-ng -v pl -s 120 -w "$scratch/raw.wav" "$input"
    sox "$scratch/raw.wav" "${fmt[@]}" "$out" \
        silence 1 0.01 0.1% reverse silence 1 0.01 0.1% reverse
}

# A finished recording: normalised, a short pad before, 0.2 s of silence after.
finish() {
    sox "$1" "${fmt[@]}" "$2" norm -3 pad 0.05 0.2
}

sox -n "${fmt[@]}" "$scratch/gap.wav" trim 0 0.3

while IFS=$'\t' read -r word picture fixes; do
    [[ -z "$word" || "$word" == \#* ]] && continue
    word="$(printf '%s' "$word" | uconv -x any-nfc)"
    whole="${word//-/}"

    # Picture: rendered large, flattened on white, trimmed, centred in 400 x 400.
    rsvg-convert -w 600 -h 600 "$icons/$picture.svg" -o "$scratch/pic.png"
    "$convert" "$scratch/pic.png" -background white -alpha remove -alpha off \
        -trim +repage -resize 340x340 -gravity center -extent 400x400 \
        -strip -sampling-factor 4:2:0 -quality 80 "$data/Zasoby/$word.jpg"

    speak_clip "$whole" "$scratch/word.wav"
    finish "$scratch/word.wav" "$data/Zasoby/$whole.wav"

    IFS='-' read -ra syllables <<< "$word"
    parts=()
    for s in "${syllables[@]}"; do
        speak_clip "$s" "$scratch/syl-$s.wav"
        [ -f "$data/Sylaby/$s.wav" ] || finish "$scratch/syl-$s.wav" "$data/Sylaby/$s.wav"
        [ ${#parts[@]} -gt 0 ] && parts+=("$scratch/gap.wav")
        parts+=("$scratch/syl-$s.wav")
    done
    sox "${parts[@]}" "$scratch/slow.wav"
    finish "$scratch/slow.wav" "$data/Sylabizacja/$word.wav"
done < "$table"

# Wrong order: two soft falling notes, a gentle "try again".
sox -n "${fmt[@]}" "$scratch/n1.wav" synth 0.22 sine 523.25 fade q 0.02 0.22 0.10
sox -n "${fmt[@]}" "$scratch/n2.wav" synth 0.42 sine 392.00 sine 392.00 fade q 0.02 0.42 0.30 remix 1
sox "$scratch/n1.wav" "$scratch/n2.wav" "$scratch/zle.wav" tremolo 6 30
sox "$scratch/zle.wav" "${fmt[@]}" "$data/Zasoby/zle.wav" norm -8 pad 0 0.2

# Reward: a rising fanfare (C E G C) ending in a held major chord.
notes=()
for f in 523.25 659.25 783.99; do
    sox -n "${fmt[@]}" "$scratch/f$f.wav" synth 0.13 triangle $f fade q 0.005 0.13 0.03
    notes+=("$scratch/f$f.wav")
done
sox -n -r $rate -b 16 -e signed-integer "$scratch/chord.wav" \
    synth 0.9 triangle 523.25 triangle 659.25 triangle 783.99 triangle 1046.50 \
    channels 1 fade q 0.01 0.9 0.5
sox "${notes[@]}" "$scratch/chord.wav" "$scratch/fanfare.wav"
sox "$scratch/fanfare.wav" "${fmt[@]}" "$data/Zasoby/oklaski.wav" norm -3 pad 0 0.2

echo "Pack: $(ls "$data/Zasoby"/*.jpg | wc -l) pictures, $(ls "$data/Sylaby" | wc -l) syllables, $(du -sh "$data" | cut -f1)"
