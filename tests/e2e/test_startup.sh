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
sennic_wait_window 20 || e2e_finish
printf 'startup: the window appeared after %s s\n' "$(e2e_seconds_since "$SENNIC_STARTED_AT")"

# JUCE maps the window small and sizes it just after: the size is awaited.
window_has_its_size() {
    sennic_geometry
    [ "$WIN_W" = 835 ] && [ "$WIN_H" = 585 ]
}
e2e_wait_until 10 window_has_its_size
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split ($2, d, "x"); print d[1], d[2] }')
check "window is $WIN_W x $WIN_H, not 835 x 585" [ "$WIN_W" = 835 ] && [ "$WIN_H" = 585 ]
check "window at $WIN_X,$WIN_Y is not centred" \
    [ $((WIN_X - (screen_w - 835) / 2)) -ge -1 ] && [ $((WIN_X - (screen_w - 835) / 2)) -le 1 ] \
    && [ $((WIN_Y - (screen_h - 585) / 2)) -ge -1 ] && [ $((WIN_Y - (screen_h - 585) / 2)) -le 1 ]

# The start-up picture: shown, holding the keys, and gone by its timer, not before its
# three seconds. Its look on the screen: black at the top of the content, red near its
# foot (the screen is looked at while the program says the picture is up).
splash_on_screen() {
    local top foot r g b
    read -r top foot < <(sennic_pixel 20 80 20 $((WIN_H - 30)) | tr '\n' ' ')
    r=$((16#${foot:1:2})); g=$((16#${foot:3:2})); b=$((16#${foot:5:2}))
    [ "$top" = "#000000" ] && [ "$r" -gt 150 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]
}
# splash_taken_for_document: the look for the document (two looks, as it needs) found
# one while the program had not yet dismissed the picture.
splash_taken_for_document() {
    E2E_DOC_SEEN=
    e2e_document_found || e2e_document_found || return 1
    ! seen_event '^splash gone'
}
wait_event_since_start '^splash shown$' 20 || { fail "no start-up picture"; e2e_report "no start-up picture"; }
check "the start-up picture does not hold the keys" wait_event_since_start '^splash holds-keys$' 0
if wait_event '^splash gone' 0; then
    : # already gone: too late to look at it on the screen
else
    e2e_wait_until 10 splash_on_screen
    sennic_shot splash
    check "the splash is not shown on the screen while the program shows it" \
        eval 'splash_on_screen || seen_event "^splash gone"'
    # The picture's word boxes have the colour of the document's frame: the scenarios'
    # look for the document must not take them for it (their clicks would then land in
    # the wrong places). What is found while the program still shows the picture was it.
    check "the start-up picture on the screen was taken for the document" eval '! splash_taken_for_document'
fi
sennic_wait_splash_gone 20
check "the start-up picture went by '${E2E_EVENT#splash gone }', not by its timer" [ "$E2E_EVENT" = "splash gone timer" ]
sennic_locate_document
sennic_shot main-window
check "the splash is still shown on the screen" eval '! splash_on_screen'
check "the splash went before its three seconds" \
    [ "$(awk -v from="$SENNIC_START_MARK" -v pid="$SENNIC_PID" 'NR > from && $2 == pid && $3 == "splash" && $4 == "shown" { s = $1 } NR > from && $2 == pid && $3 == "splash" && $4 == "gone" { print ($1 - s >= 3.0) ? 1 : 0; exit }' "$E2E_EVENTS")" = 1 ]

# The document panel's tab and the pale pink document are there.
check "no document in the window" sennic_locate_document

#------------------------------------------------------------------------------
# A second start hands its path to the running instance and ends with 0 at once; the
# running one opens the document.
first_pid=$SENNIC_PID
event_mark
second_mark=$E2E_MARK
mkdir -p "$HOME/texts/with space ü"
printf 'rain on the window\nwords in the dark\n' >"$HOME/texts/notes.txt"
printf 'ein Lied im Regen\n' >"$HOME/texts/with space ü/lied.txt"
printf 'relative words\n' >"$HOME/texts/rel.txt"

for path in "$HOME/texts/notes.txt" "$HOME/texts/with space ü/lied.txt" ""; do
    event_mark
    start=$EPOCHREALTIME
    if [ -n "$path" ]; then
        timeout 20 "$SENNIC" "$path" >>"$ARTIFACTS/second-start.log" 2>&1
    else
        timeout 20 "$SENNIC" >>"$ARTIFACTS/second-start.log" 2>&1
    fi
    status=$?
    took=$(e2e_seconds_since "$start")
    echo "startup: a second start with '$path' ended after $took s"
    check "second start with '$path' ended with $status, not 0" [ "$status" = 0 ]
    check "the running instance ended after a second start" kill -0 "$first_pid"
    if [ -n "$path" ]; then
        expect_event "^document opened $(e2e_literal "$path")\$" 20 "the running instance did not open '$path'"
    fi
done

# A relative path is taken from the second start's own folder.
event_mark
(cd "$HOME/texts" && timeout 20 "$SENNIC" rel.txt >>"$ARTIFACTS/second-start.log" 2>&1)
check "second start with a relative path ended with $?, not 0" [ $? = 0 ]
expect_event "^document opened $(e2e_literal "$HOME/texts/rel.txt")\$" 20 "the running instance did not open rel.txt"

E2E_PID= E2E_MARK=$second_mark
check "a second start opened a window of its own" [ "$(count_events '^window shown Sennic$')" = 0 ]
E2E_PID=$SENNIC_PID
event_mark
second_windows=$(xdotool search --onlyvisible --name '^Sennic$' | wc -l)
check "a second start opened a window of its own ($second_windows)" [ "$second_windows" = 1 ]
sennic_shot handed-over

#------------------------------------------------------------------------------
# The update option switched off from the Options menu (its first item), then Ctrl+Q.
sennic_menu 1
sennic_shot options-menu
sennic_menu_keys Down Return
expect_event '^command Check for Update when Sennic Starts$' 10 "the update option was not chosen"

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
sennic_wait_window 20 || e2e_finish
sennic_wait_splash_gone 25
sennic_quit 10
check "the second run ended with ${SENNIC_STATUS:-nothing}, not 0" [ "${SENNIC_STATUS:-x}" = 0 ]
check "the settings did not survive a run: $(cat "$prefs")" cmp -s "$prefs" <(expected_prefs 0)

#------------------------------------------------------------------------------
# Third run: Ctrl+Q with unsaved changes is refused with the warning box.
sennic_start_ready || e2e_finish
sennic_click_pane TextEditor1 24 48 216 136
sennic_type "unsaved words"
sennic_command ctrl+q Exit
sennic_expect_dialog "You have unsaved changes." 20
sennic_shot unsaved-changes
check "the program ended despite unsaved changes" sennic_running
if [ -n "$(sennic_window_named "You have unsaved changes.")" ]; then
    sennic_answer "You have unsaved changes." Return
fi
check "the warning box is still up" [ -z "$(sennic_window_named "You have unsaved changes.")" ]
check "the program quit after the warning" eval '! seen_event "^quit$"'
check "the program ended after the warning" sennic_running

e2e_finish
