#!/usr/bin/env bash
# Records Zintar's sounds: the hit and miss effects, the laugh, and the
# announcer's calls for kill streaks.
#
#   tools/make-sounds.sh [OUTPUT_FOLDER]      (default: assets/sound)
#
# Needs espeak-ng (the announcer's voice) and sox (effects and synthesis).
# Every file comes out as 44100 Hz, 16-bit signed PCM, stereo, trimmed of
# silence at both ends, normalised to -1 dBFS and faded out at the very end
# so it never clicks. sox runs with -R (fixed seeds for dither and noise),
# so the same tools give the same files every time.
set -euo pipefail

out="${1:-assets/sound}"
mkdir -p "$out"

for tool in espeak-ng sox soxi; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is not installed" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The format the game's player uses.
FORMAT=(-r 44100 -b 16 -e signed-integer -c 2)

# Longest an announcement may last, in seconds; longer takes are sped up.
MAX_CALL=1.45

# finish IN OUT: trim silence, convert, fade out and normalise. (The fade
# needs to know the trimmed length, hence two passes.)
finish() {
  local trimmed="$work/trimmed.wav"
  sox -R "$1" -e floating-point -b 32 "$trimmed" \
    silence 1 0.004 0.4% reverse silence 1 0.004 0.4% reverse \
    rate -v 44100 channels 2
  sox -R "$trimmed" "${FORMAT[@]}" "$2" fade q 0.002 -0 0.025 norm -1
}

duration() { soxi -D "$1"; }

# announce NAME TEXT: the announcer calls TEXT.
announce() {
  local name="$1" text="$2"
  local raw="$work/$name.raw.wav" voiced="$work/$name.voiced.wav"
  espeak-ng -v en-us+m3 -s 140 -p 30 -a 180 -w "$raw" "$text"
  # Deeper, a bit more chest, and the echo of a big arena.
  sox -R "$raw" -r 44100 "$voiced" \
    gain -10 pitch -180 bass +5 110 treble -2 reverb 22 60 55 100 8 -2 \
    silence 1 0.004 0.4% reverse silence 1 0.004 0.4% reverse
  local len
  len="$(duration "$voiced")"
  if awk -v d="$len" -v m="$MAX_CALL" 'BEGIN { exit !(d > m) }'; then
    local sped="$work/$name.sped.wav"
    sox -R "$voiced" "$sped" tempo -s "$(awk -v d="$len" -v m="$MAX_CALL" 'BEGIN { printf "%.4f", d / m }')"
    voiced="$sped"
  fi
  finish "$voiced" "$out/$name.wav"
}

# hit: a crisp click with a short bright pluck behind it.
sox -R -n -r 44100 -c 1 "$work/hit_tick.wav" synth 0.012 sine 3400 gain -6 \
  fade q 0 0.012 0.011
# Two linear fades in a row give the pluck a quick, percussive (quadratic) decay.
sox -R -n -r 44100 -c 1 "$work/hit_pluck.wav" synth 0.12 pluck 1175 \
  gain -6 highpass 400 fade t 0 0.12 0.12 fade t 0 0.12 0.12
sox -R -m "$work/hit_tick.wav" "$work/hit_pluck.wav" "$work/hit.wav"
finish "$work/hit.wav" "$out/hit.wav"

# miss: a dull low thud with a little buzz, falling in pitch.
sox -R -n -r 44100 -c 1 "$work/miss.wav" synth 0.17 sine 120-45 square 80-50 remix - \
  gain -9 overdrive 6 lowpass 450 lowpass 450 fade h 0.003 0.17 0.13
finish "$work/miss.wav" "$out/miss.wav"

# laugh: "ha ha ha ha haa", each "ha" lower than the one before, about a second.
espeak-ng -v en-us+m3 -m -s 190 -p 40 -a 180 -w "$work/laugh_raw.wav" \
  '<speak><prosody pitch="+70%">ha</prosody> <prosody pitch="+45%">ha</prosody>
   <prosody pitch="+25%">ha</prosody> <prosody pitch="+5%">ha</prosody>
   <prosody pitch="-10%">haa</prosody></speak>'
sox -R "$work/laugh_raw.wav" -r 44100 "$work/laugh.wav" \
  gain -10 pitch -120 tempo -s 1.2 bass +4 110 reverb 18 60 45 100 5 -3
finish "$work/laugh.wav" "$out/laugh.wav"

announce firstblood   "First blood!"
announce killingspree "Killing spree!"
announce dominating   "Dominating!"
announce multikill    "Multi kill!"
announce unstoppable  "Unstoppable!"
announce rampage      "Rampage!"
announce ultrakill    "Ultra kill!"
announce monsterkill  "Monster kill!"
announce godlike      "Godlike!"
announce holyshit     "Holy shit!"

for f in hit miss firstblood laugh killingspree dominating multikill unstoppable \
         rampage ultrakill monsterkill godlike holyshit; do
  printf '%-14s %ss\n' "$f.wav" "$(duration "$out/$f.wav")"
done
