#!/usr/bin/env bash
# The writing loop in the real window: type ideas, pick a rule, create a cut-up,
# keep it as a section and export the sections, reading the clipboard back each time.
# Usage: test_writing.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u

sennic=$1
artifacts=${2:-.}/writing
mkdir -p "$artifacts"

export HOME=$(mktemp -d)
export XDG_CONFIG_HOME=$HOME/.config
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$HOME"' EXIT

failures=0
fail()  { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
shot()  { import -window root "$artifacts/$1.png"; }
clip()  { xclip -o -selection clipboard 2>/dev/null; }

"$sennic" >"$artifacts/sennic.log" 2>&1 &
pid=$!

window=$(xdotool search --sync --onlyvisible --name '^Sennic$' | head -1)
[ -n "$window" ] || { echo "FAIL: no main window" >&2; exit 1; }
sleep 4          # the splash screen stays up for three seconds

# The document's controls are laid out on an 825 x 500 design and scaled to the
# document's size. Find the document from its group outlines (colour #991B1E): the
# outlines run from design x 8 to 816 and design y 8 to 488, drawn about 2 pixels in,
# with the top line through the middle of the group titles (about 7 pixels down).
shot start
read -r ow oh ox oy < <(convert "$artifacts/start.png" -fill black +opaque "#991B1E" -format '%@' info: \
                         | sed 's/[x+]/ /g')
sx=$(echo "($ow + 4) / 808" | bc -l)
sy=$(echo "($oh + 9) / 480" | bc -l)
docx=$(echo "$ox - 2 - 8 * $sx" | bc -l)
docy=$(echo "$oy - 7 - 8 * $sy" | bc -l)

# Clicks the centre of a control given by its design bounds.
click_design() {
    local x=$(echo "$docx + ($1 + $3 / 2) * $sx" | bc -l) y=$(echo "$docy + ($2 + $4 / 2) * $sy" | bc -l)
    xdotool mousemove "${x%.*}" "${y%.*}" click 1
    sleep 0.4
}

# Ideas.
click_design 24 48 216 136
xdotool type --delay 5 "the rain falls softly on the silver sea tonight"
click_design 24 192 216 136
xdotool type --delay 5 "my heart sings along the moonlit road again"

# Rule: two lines of three words.
click_design 280 210 490 24
xdotool key ctrl+a
xdotool type --delay 5 "3 3"
xdotool key Return
sleep 0.5

# Create Cut-Up: the cut-up goes to the pane and to the clipboard.
click_design 272 80 160 32
sleep 0.5
shot cutup
cutup=$(clip)
printf '%s\n' "$cutup" >"$artifacts/cutup.txt"
lines=$(printf '%s\n' "$cutup" | grep -c .)
[ "$lines" = 2 ] || fail "cut-up has $lines lines, not 2: '$cutup'"
first=$(printf '%s\n' "$cutup" | sed -n 1p)
second=$(printf '%s\n' "$cutup" | sed -n 2p)
[ "$(echo "$first" | wc -w)" = 3 ] && [ "${first: -1}" = "," ] || fail "first line '$first'"
[ "$(echo "$second" | wc -w)" = 3 ] && [ "${second: -1}" = "." ] || fail "second line '$second'"
for w in $(printf '%s' "$cutup" | tr -d ',.'); do
    grep -qiw -- "$w" <<<"the rain falls softly on the silver sea tonight my heart sings along the moonlit road again" \
        || fail "word '$w' is not from the ideas"
done

# Add it as a section, then export the sections from the File menu.
click_design 456 291 56 24
echo -n "something else" | xclip -selection clipboard
fx=$(echo "$docx + 10" | bc -l); fy=$(echo "$docy - 45 * $sy" | bc -l)
xdotool mousemove "${fx%.*}" "${fy%.*}" click 1
sleep 0.4
for _ in 1 2 3 4 5 6; do xdotool key Down; sleep 0.05; done
xdotool key Return
sleep 1
shot exported
exported=$(clip | od -An -c | tr -s ' ' | tr -d '\n')
expected=$(printf '%s\n\r\n' "$cutup" | od -An -c | tr -s ' ' | tr -d '\n')
[ "$exported" = "$expected" ] || fail "exported sections '$exported', expected '$expected'"
xdotool key Return      # closes the report box
sleep 0.3

# Lock the first word of the cut-up from the pane's popup menu (its first item),
# then make a new cut-up: the locked word keeps its place.
locked=$(printf '%s' "$first" | awk '{ print $1 }')
wx=$(echo "$docx + (448 + 8) * $sx" | bc -l); wy=$(echo "$docy + 24 * $sy + 10" | bc -l)
xdotool mousemove "${wx%.*}" "${wy%.*}" click 3
sleep 0.5
shot lock-menu
xdotool key Down Return
sleep 0.5
click_design 272 80 160 32
sleep 0.5
shot locked
again=$(clip)
printf '%s\n' "$again" >"$artifacts/cutup-locked.txt"
[ "$(printf '%s' "$again" | awk 'NR == 1 { print $1 }')" = "$locked" ] \
    || fail "locked word '$locked' did not keep its place: '$again'"

if [ "$failures" -gt 0 ]; then
    echo "test_writing: $failures failure(s); screenshots in $artifacts" >&2
    exit 1
fi
echo "test_writing: passed; screenshots in $artifacts"
