/*
 * Tests dvSetClipboardText by putting texts on the system clipboard and reading them back, either
 * with the external xclip program or with JUCE's own clipboard reader. The xclip helper pumps the
 * message loop while xclip runs, and the xclip tests are skipped when /usr/bin/xclip is absent.
 * The cases cover byte-exact round trips of ASCII, multi-byte UTF-8, mixed line ends and a
 * 40,001-byte text. They also check that empty and null text return -1 without touching the
 * clipboard, and that a call from a worker thread returns -1.
 */
#include "ClipboardText.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <string>

namespace
{
    /** Reads the X11 clipboard with xclip, dispatching messages meanwhile: the
        text is served by this process's own message loop. Empty on failure.
    */
    std::string readClipboardWithXclip (bool* ok = nullptr)
    {
        juce::ChildProcess xclip;

        if (! xclip.start (juce::StringArray { "xclip", "-o", "-selection", "clipboard" },
                           juce::ChildProcess::wantStdOut))
        {
            if (ok != nullptr)
                *ok = false;

            return {};
        }

        // Sets a deadline ten seconds ahead; the loop dispatches messages in 5 ms slices until
        // xclip exits or the deadline passes, so a stalled xclip cannot hang the test.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        while (xclip.isRunning() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        juce::MemoryOutputStream out;

        // Output is read only once xclip has exited; a process still running at the deadline is
        // killed and its output is not read, so the returned text stays empty.
        if (! xclip.isRunning())
        {
            char buffer[4096];

            for (;;)
            {
                // readProcessOutput gives the number of bytes read, and zero or less once the
                // output is exhausted, which ends the loop.
                const int n = xclip.readProcessOutput (buffer, sizeof (buffer));

                if (n <= 0)
                    break;

                out.write (buffer, (size_t) n);
            }
        }
        else
        {
            xclip.kill();
        }

        if (ok != nullptr)
            *ok = xclip.getExitCode() == 0;

        // Built from the data pointer and its size, so the string holds exactly the bytes
        // collected, even when none were.
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    }

    bool xclipAvailable()
    {
        return juce::File ("/usr/bin/xclip").existsAsFile();
    }
}

TEST (dvSetClipboardText, TextsReachTheClipboardByteForByte)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        { "ascii",        "abc" },
        { "non-ASCII",    "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5 \xd0\x96" },
        { "several lines", "first line\nsecond \xc3\xa9\r\nthird\n\n  indented\tend\n" },
        { "one byte",     "x" },
        { "long",         std::string (20000, 'w') + "\n" + std::string (20000, 'z') },
    };

    for (const auto& c : cases)
    {
        // Each case must return 0 and read back identical bytes; the case name is streamed so a
        // failure shows which text broke.
        EXPECT_EQ (dvSetClipboardText (c.text.c_str()), 0) << c.name;

        bool ok = false;
        const auto readBack = readClipboardWithXclip (&ok);
        EXPECT_TRUE (ok) << c.name;
        EXPECT_EQ (readBack, c.text) << c.name;
    }
}

TEST (dvSetClipboardText, EmptyTextLeavesTheClipboardAlone)
{
    if (! xclipAvailable())
        GTEST_SKIP() << "xclip is not installed";

    ASSERT_EQ (dvSetClipboardText ("earlier"), 0);

    // Both empty and null text are refused with -1, and the read below shows that the earlier text
    // is still on the clipboard.
    EXPECT_EQ (dvSetClipboardText (""), -1);
    EXPECT_EQ (dvSetClipboardText (nullptr), -1);

    EXPECT_EQ (readClipboardWithXclip(), "earlier");
}

TEST (dvSetClipboardText, JuceReadsWhatWasPut)
{
    const char* text = "line one\nl\xc3\xadnea dos\n";
    ASSERT_EQ (dvSetClipboardText (text), 0);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), juce::String::fromUTF8 (text));
}

TEST (dvSetClipboardText, UnreachableFromAnotherThread)
{
    std::atomic<std::int32_t> result { 0 };
    // The call runs on a worker thread rather than the message thread; result starts at 0, so the
    // loop below can tell when the worker has answered.
    juce::Thread::launch ([&result] { result = dvSetClipboardText ("from a worker"); });

    // Waits at most 200 × 5 ms, about one second, for the worker to store its answer.
    for (int i = 0; i < 200 && result == 0; ++i)
        juce::Thread::sleep (5);

    EXPECT_EQ (result, -1);
}
