#include <benchmark/benchmark.h>

#include "LyricText.h"
#include "support/LyricText.h"      // the tests' own: wholeCharactersOf

#include <juce_gui_basics/juce_gui_basics.h>

/*
    Reading a large text from another program's clipboard: xclip holds a lyric text of
    1, 5 or 16 MB (it hands the larger ones over in parts) and the program's copy of
    JUCE's X11 clipboard reads it whole. This is the transfer alone, without any editor.
    A read waits on the other program for 2.5 s at most, so these times show how much of
    that bound a well-behaved program uses.

    Needs an X display and xclip. Run under a private server:

        scripts/with-xvfb.sh build/bench/bench_AppClipboardReadBench
*/

namespace
{
    /** xclip holding a text on the CLIPBOARD selection, in the foreground, until this ends. */
    class XclipOwner
    {
    public:
        explicit XclipOwner (const std::string& text)
        {
            file = juce::File::createTempFile (".txt");
            file.replaceWithData (text.data(), text.size());

            if (! xclip.start (juce::StringArray { "xclip", "-quiet", "-selection", "clipboard",
                                                   "-i", file.getFullPathName() }, 0))
                return;

            // xclip owns the selection once it has read the file: wait for its text, bounded
            const auto deadline = juce::Time::getMillisecondCounter() + 30000;

            while (juce::Time::getMillisecondCounter() < deadline && xclip.isRunning())
            {
                if ((size_t) juce::SystemClipboard::getTextFromClipboard().getNumBytesAsUTF8() == text.size())
                {
                    owning = true;
                    return;
                }

                juce::Thread::sleep (50);
            }
        }

        ~XclipOwner()
        {
            xclip.kill();
            file.deleteFile();
        }

        bool owning = false;

    private:
        juce::File file;
        juce::ChildProcess xclip;
    };

    /** Lyrics of exactly the given size or a few bytes less (never ending inside a character). */
    std::string lyricsOfSize (size_t bytes)
    {
        return wholeCharactersOf (makeLyricText (bytes), bytes);
    }

    void BM_ReadClipboardFromXclip (benchmark::State& state)
    {
        // 16 MB is the largest text the clipboard reads
        const auto text = lyricsOfSize ((size_t) state.range (0) * 1024 * 1024);
        XclipOwner owner (text);

        if (! owner.owning)
        {
            state.SkipWithError ("xclip did not take the clipboard (is it installed?)");
            return;
        }

        for (auto _ : state)
        {
            const auto read = juce::SystemClipboard::getTextFromClipboard();

            if ((size_t) read.getNumBytesAsUTF8() != text.size())
            {
                state.SkipWithError ("the text did not arrive whole");
                return;
            }
        }

        state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.size());
    }
}

BENCHMARK (BM_ReadClipboardFromXclip)->Arg (1)->Arg (5)->Arg (16)->Unit (benchmark::kMillisecond)->Iterations (5);
