#pragma once

#include <juce_core/juce_core.h>

namespace juce { class Component; }

//==============================================================================
/**
    A plain-text record of what the program does, for the end-to-end scenarios and for
    anyone who wants to know what happened: written only when the environment variable
    SENNIC_EVENT_LOG names a file. Without it nothing is written and no file is touched.

    Each event is one line, appended in one write to the file opened for appending, so
    that several processes (a second start) can share one file without mixing lines:

        <seconds since this process started> <process id> <event> [<detail>]

    The detail is escaped to stay on its line: a backslash becomes "\\", a line feed
    "\n", a carriage return "\r", a tab "\t", any other control character (U+0085
    included) "\xNN", and the line and paragraph separators "\u2028" and "\u2029".
    The log holds what the writer writes: cut-ups, sections and rules are noted with
    their text. It is never written through a link.

    Events written by the program:
        start <command line>                  handed-over <command line>
        hand-over listening <socket file or @abstract name>
        hand-over off <why>                   (later starts cannot hand over to this one)
        splash shown / about shown            splash holds-keys / about holds-keys
        splash gone <key|click|timer|deleted> about gone <key|click|deleted>
        window shown <title> / window gone <title>   (every window and menu: boxes,
                                                       file choosers, the main window)
        focus <name>                          the keyboard focus moved (focusName)
        command <name>                        a menu command or its key
        document new|opened|saved|closed <title or path>
        rule <rule>   cutup <text>   section added <text>   word locked|unlocked <word>
        paste <pane>                          an idea pane, the cut-up pane or the rule box
                                              ("rule box") starts a paste (Ctrl+V, Shift+Insert
                                              or a pane's menu), and then either
        paste taken <characters>              or  paste refused   (a box says why)
        quit
*/
class EventLog
{
public:
    /** The environment variable that names the file. */
    static constexpr const char* variableName = "SENNIC_EVENT_LOG";

    /** True when SENNIC_EVENT_LOG names a file. */
    static bool isOn();

    /** Appends "event detail" as one line to the file SENNIC_EVENT_LOG names; nothing
        without it. Failures to write are ignored: the log never stops the program. */
    static void add (const juce::String& event, const juce::String& detail = {});

    /** Starts noting every window and menu that appears on or leaves the screen
        ("window shown/gone"), when the log is on. Call on the message thread once the
        application runs, and stopWatchingWindows before JUCE shuts down. */
    static void watchWindows();

    /** Stops what watchWindows started. */
    static void stopWatchingWindows();

    //==============================================================================
    /** How the "focus" event names the component with the keyboard focus: by its name,
        the label attached to it ("file" for the name box of a file chooser, whose label
        reads "file:"), its title or its button's text, or else by those of the nearest
        component around it that has one ("none" for nothing). Inside a box or chooser
        (a modal window) it is "<title> > <component>", the component named so within
        the box ("unnamed" when nothing in it names it); the box itself is named by its
        title alone. */
    static juce::String focusName (juce::Component* focused);

    /** The text with backslashes and control characters escaped, so that it fits on one line. */
    static juce::String escape (const juce::String& text);

    /** Appends one line (a line feed is added) to the file at path in a single write;
        false when the file cannot be opened or written. */
    static bool appendLine (const juce::String& path, const juce::String& line);

private:
    EventLog() = delete;
};
