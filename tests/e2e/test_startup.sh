#!/usr/bin/env bash
# Start-up and quitting of the real program: the window, the splash, the hand-over of
# a second start's path to the running instance, Ctrl+Q, the preferences written at
# exit, and the refusal to quit with unsaved changes.
# Usage: test_startup.sh <path-to-sennic> <artifact-dir>   (DISPLAY must be set)
set -u
source "$(dirname "$0")/lib.sh"
e2e_setup startup "$@"

#------------------------------------------------------------------------------
# First start: the window "Sennic", 835 x 585, centred, with the splash over it;
# without any network the version check must not hold the start up.
sennic_start
sennic_wait_window 15 || e2e_finish
printf 'startup: the window appeared after %.2f s\n' "$(echo "$(date +%s.%N) - $SENNIC_STARTED_AT" | bc -l)"

# JUCE maps the window small and sizes it just after: the size is awaited.
for _ in $(seq 100); do
    sennic_geometry
    [ "$WIN_W" = 835 ] && [ "$WIN_H" = 585 ] && break
    sleep 0.1
done
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split ($2, d, "x"); print d[1], d[2] }')
check "window is $WIN_W x $WIN_H, not 835 x 585" [ "$WIN_W" = 835 ] && [ "$WIN_H" = 585 ]
check "window at $WIN_X,$WIN_Y is not centred" \
    [ $((WIN_X - (screen_w - 835) / 2)) -ge -1 ] && [ $((WIN_X - (screen_w - 835) / 2)) -le 1 ] \
    && [ $((WIN_Y - (screen_h - 585) / 2)) -ge -1 ] && [ $((WIN_Y - (screen_h - 585) / 2)) -le 1 ]

for _ in $(seq 50); do sennic_splash_showing && break; sleep 0.1; done
sennic_shot splash
check "the splash is not shown" sennic_splash_showing
sennic_wait_splash_gone 8
sennic_shot main-window
check "the splash is still shown" eval '! sennic_splash_showing'
check "the splash went before its three seconds" \
    [ "$(echo "$(date +%s.%N) - $SENNIC_STARTED_AT >= 3" | bc)" = 1 ]

# The document panel's tab and the pale pink document are there.
check "no document in the window" sennic_locate_document

#------------------------------------------------------------------------------
# A second start hands its path to the running instance and ends with 0 at once.
first_pid=$SENNIC_PID
mkdir -p "$HOME/texts/with space ü"
printf 'rain on the window\nwords in the dark\n' >"$HOME/texts/notes.txt"
printf 'ein Lied im Regen\n' >"$HOME/texts/with space ü/lied.txt"
printf 'relative words\n' >"$HOME/texts/rel.txt"

for path in "$HOME/texts/notes.txt" "$HOME/texts/with space ü/lied.txt" ""; do
    start=$SECONDS
    if [ -n "$path" ]; then
        timeout 20 "$SENNIC" "$path" >>"$ARTIFACTS/second-start.log" 2>&1
    else
        timeout 20 "$SENNIC" >>"$ARTIFACTS/second-start.log" 2>&1
    fi
    status=$?
    check "second start with '$path' ended with $status, not 0" [ "$status" = 0 ]
    check "second start with '$path' took $((SECONDS - start)) s" [ $((SECONDS - start)) -le 5 ]
    check "the running instance ended after a second start" kill -0 "$first_pid"
done

# A relative path is taken from the second start's own folder.
(cd "$HOME/texts" && timeout 20 "$SENNIC" rel.txt >>"$ARTIFACTS/second-start.log" 2>&1)
check "second start with a relative path ended with $?, not 0" [ $? = 0 ]

sleep 0.5
second_windows=$(xdotool search --onlyvisible --name '^Sennic$' | wc -l)
check "a second start opened a window of its own ($second_windows)" [ "$second_windows" = 1 ]
sennic_shot handed-over

#------------------------------------------------------------------------------
# The update option switched off from the Options menu, then Ctrl+Q.
sennic_menu 1
sleep 0.4
sennic_shot options-menu
xdotool key Down Return
sleep 0.4

sennic_quit 10
check "Ctrl+Q ended the program with $SENNIC_STATUS, not 0" [ "${SENNIC_STATUS:-x}" = 0 ]

# The preferences file: the three handed-over files in the recent files, most recent
# first, the update option off; CR LF line ends, and JUCE's escaping of attributes
# (line feeds and characters beyond ASCII as character references).
prefs=$(sennic_prefs_file)
check "no preferences file at $prefs" [ -f "$prefs" ]
cp "$prefs" "$ARTIFACTS/sennic.dat" 2>/dev/null
expected_prefs() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<sennic>\r\n  <mru list="%s&#10;%s&#10;%s"/>\r\n  <checkforupdateatstart value="%s"/>\r\n</sennic>\r\n' \
           "$HOME/texts/rel.txt" "$HOME/texts/with space &#252;/lied.txt" "$HOME/texts/notes.txt" "$1"
}
check "preferences file differs: $(od -c "$prefs" | head -20)" cmp -s "$prefs" <(expected_prefs 0)
check "the fallback file was written" [ ! -e "$HOME/.config/data/sennic.dat" ]
check "the document folder was not made" [ -d "$HOME/Documents/durvane/sennic" ]

#------------------------------------------------------------------------------
# Second run: the settings are read back and written again unchanged at exit.
sennic_start
sennic_wait_window 15 || e2e_finish
sennic_wait_splash_gone 8
sennic_quit 10
check "the second run ended with ${SENNIC_STATUS:-nothing}, not 0" [ "${SENNIC_STATUS:-x}" = 0 ]
check "the settings did not survive a run: $(cat "$prefs")" cmp -s "$prefs" <(expected_prefs 0)

#------------------------------------------------------------------------------
# Third run: Ctrl+Q with unsaved changes is refused with the warning box.
sennic_start
sennic_wait_window 15 || e2e_finish
sennic_wait_splash_gone 8
sennic_locate_document && sennic_click_design 24 48 216 136
sennic_type "unsaved words"
sennic_key ctrl+q
sleep 0.5
box=$(sennic_window_named "You have unsaved changes.")
sennic_shot unsaved-changes
check "no warning box after Ctrl+Q with unsaved changes" [ -n "$box" ]
check "the program ended despite unsaved changes" sennic_running
if [ -n "$box" ]; then
    xdotool windowfocus "$box" 2>/dev/null
    xdotool key Return
    sleep 0.5
fi
check "the warning box is still up" [ -z "$(sennic_window_named "You have unsaved changes.")" ]
check "the program ended after the warning" sennic_running

e2e_finish
