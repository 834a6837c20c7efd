#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

// Last: it brings Xlib's macros
#include "support/ClipboardOwners.h"

//==============================================================================
// The paste tests try a case again only when the clipboard owner was slow: its log shows
// a request it had not answered when the program gave up. An owner that was never asked,
// or that answered in time, lets the case's first wrong outcome stand: a fault of the
// program's that shows in one run of three is never hidden by the runs after it.
TEST (SelectionOwnerLog, AnOwnerIsSlowOnlyWithARequestUnansweredWhenTheProgramGaveUp)
{
    const double from = 1000.4, to = 1500.6;
    const double noNextWait = std::numeric_limits<double>::infinity();

    const struct
    {
        const char* what;
        const char* log;
        double until;       // where the next wait began
        bool slow;
    } cases[] =
    {
        // (the PRIMARY owner while CLIPBOARD's never answers: the program rightly never asks it)
        { "never asked",                              "",                                                            noNextWait, false },
        { "answered in the wait",                     "request 1001 CLIPBOARD UTF8_STRING\nanswered 1002\n",         noNextWait, false },
        { "refused in the wait",                      "request 1001 CLIPBOARD STRING\nrefused 1001\n",               noNextWait, false },
        { "answered after the program gave up",       "request 1001 CLIPBOARD UTF8_STRING\nanswered 1700\n",         noNextWait, true  },
        { "never answered",                           "request 1001 CLIPBOARD UTF8_STRING\n",                        noNextWait, true  },
        { "the second request never answered",        "request 1001 CLIPBOARD TARGETS\nanswered 1002\n"
                                                      "request 1003 CLIPBOARD UTF8_STRING\n",                        noNextWait, true  },
        { "asked and answered before the wait only",  "request 900 CLIPBOARD UTF8_STRING\nanswered 901\n",           noNextWait, false },
        { "an earlier wait's request answered late",  "request 900 CLIPBOARD UTF8_STRING\nanswered 1200\n",          noNextWait, false },
        { "answered in the millisecond it gave up",   "request 1001 CLIPBOARD UTF8_STRING\nanswered 1500\n",         noNextWait, false },
        { "answered in the millisecond after",        "request 1001 CLIPBOARD UTF8_STRING\nanswered 1501\n",         noNextWait, true  },
        { "taken in only after the program gave up",  "request 1600 CLIPBOARD UTF8_STRING\nanswered 1601\n",         noNextWait, true  },
        { "the next wait's request",                  "request 1001 CLIPBOARD UTF8_STRING\nanswered 1002\n"
                                                      "request 1800 CLIPBOARD UTF8_STRING\n",                        1800.2,     false },
        { "noted in the millisecond the wait began",  "request 1000 CLIPBOARD UTF8_STRING\n",                        noNextWait, true  },
        { "noted in the millisecond before",          "request 999 CLIPBOARD UTF8_STRING\n",                         noNextWait, false },
        { "its answer's line cut off mid-write",      "request 1001 CLIPBOARD UTF8_STRING\nanswe",                   noNextWait, true  },
        { "a request's line cut off mid-write",       "request 1001 CLIPBOARD UTF8_STRING\nanswered 1002\nreque",    noNextWait, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (SelectionOwnerLog (c.log).showsARequestUnansweredAt (from, to, c.until), c.slow);
    }
}

//==============================================================================
// An owner that cannot keep its log never takes the selections: a test that starts it
// stops at once instead of judging by a log that stays empty.
TEST (SelectionOwnerLog, AnOwnerThatCannotOpenItsLogEndsWithoutOwning)
{
    const auto unreachable = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getNonexistentChildFile ("sennic-no-such-folder", "")
                               .getChildFile ("owner.log");

    juce::ChildProcess owner;
    ASSERT_TRUE (owner.start (juce::StringArray { SENNIC_SELECTION_OWNER_PATH, "data", "--seconds", "10",
                                                  "--log", unreachable.getFullPathName() },
                              juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    const auto output = owner.readAllProcessOutput();
    ASSERT_TRUE (owner.waitForProcessToFinish (10000));
    EXPECT_NE (owner.getExitCode(), 0u);
    EXPECT_FALSE (output.contains ("owning")) << output;
    EXPECT_TRUE (output.contains ("cannot open the log")) << output;
}

//==============================================================================
// Before its log is judged, the owner is asked for a target of the test's own and its
// refusal waited for: every request the program made before is then in the log, after
// the program's own and before the test's.
TEST (SelectionOwnerLog, AnOwnerCatchesUpBeforeItsLogIsJudged)
{
    SelectionOwner owner ({ "data", "--selections", "clipboard" });
    ASSERT_TRUE (owner.owning);

    const auto from = monotonicMs();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "hello");
    const auto to = monotonicMs();

    EXPECT_FALSE (owner.leftARequestUnanswered (from, to));

    juce::StringArray lines;
    lines.addLines (owner.logText().trimEnd());
    ASSERT_GE (lines.size(), 4);
    EXPECT_TRUE (lines[lines.size() - 2].endsWith (" CLIPBOARD SENNIC_TEST_CATCH_UP")) << owner.logText();
    EXPECT_TRUE (lines[lines.size() - 1].startsWith ("refused ")) << owner.logText();
    EXPECT_TRUE (lines[lines.size() - 3].startsWith ("answered ")) << owner.logText();
}
