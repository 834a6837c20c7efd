#pragma once

// What the log of the tests' clipboard owner (tests/e2e/tools/selection_owner.c, --log)
// shows of one wait of the program's.

#include <juce_core/juce_core.h>

#include <limits>

//==============================================================================
/**
    The log of an owner that answers every request at once, in the order they came: a
    line "request MS SELECTION TARGET" as each request is taken in and a line "answered MS"
    or "refused MS" as its answer is about to be sent, MS being whole milliseconds of the
    monotonic clock, cut down.
*/
class SelectionOwnerLog
{
public:
    /** Reads the text of a log (a last line cut off by a write still under way is left out). */
    explicit SelectionOwnerLog (const juce::String& text)
    {
        juce::StringArray lines;

        if (text.containsChar ('\n'))
            lines.addLines (text.upToLastOccurrenceOf ("\n", false, false));

        for (const auto& line : lines)
        {
            const auto words = juce::StringArray::fromTokens (line, " ", "");

            if (words.size() >= 2 && words[1].containsOnly ("0123456789"))
            {
                if (words[0] == "request")
                    requests.add (words[1].getLargeIntValue());
                else if (words[0] == "answered" || words[0] == "refused")
                    answers.add (words[1].getLargeIntValue());
            }
        }
    }

    /** True when the log shows a request that came while the program waited (from fromMs,
        and before untilMs, where the next wait began) that the owner had not answered yet
        when the program gave up at toMs: the owner was slow, whatever the program did. An
        owner that was never asked, or that answered everything asked before toMs, was not.

        A time in the log is the moment cut down to the millisecond: a request noted in the
        millisecond that fromMs falls in counts, one noted in the millisecond that untilMs
        falls in does not, and an answer noted in the millisecond that toMs falls in counts
        as given in time. */
    bool showsARequestUnansweredAt (double fromMs, double toMs,
                                    double untilMs = std::numeric_limits<double>::infinity()) const
    {
        int answeredInTime = 0;

        for (auto at : answers)
            if ((double) at <= toMs)
                ++answeredInTime;

        // the owner answers in order: the nth answer is the nth request's
        for (int i = answeredInTime; i < requests.size(); ++i)
        {
            const auto at = (double) requests[i];

            if (at + 1.0 > fromMs && at + 1.0 <= untilMs)
                return true;
        }

        return false;
    }

private:
    juce::Array<juce::int64> requests, answers;
};
