#include <benchmark/benchmark.h>

#include "document/lyricTextEditor.h"
#include "document/sennicComponent.h"

#include "DvStringJuce.h"
#include "WordMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*
    The cut-up pane writing a full grid out, and reading a pasted grid back.

    These drive a real juce::TextEditor, so they need an X display. Run them under
    a private server:

        scripts/with-xvfb.sh build/bench/bench_AppCutUpPaneBench
*/

namespace
{
    /** A text of 50 lines of 20 words, each word of the given number of letters. */
    juce::String makeGridText (int lettersPerWord)
    {
        juce::String text;

        for (int i = 0; i < WordMap::maxLines; ++i)
        {
            for (int j = 0; j < WordMap::maxWordsPerLine; ++j)
            {
                juce::String word;

                for (int k = 0; k < lettersPerWord; ++k)
                    word += (juce::juce_wchar) ('a' + (i * 7 + j * 3 + k) % 26);

                text << word << (j == WordMap::maxWordsPerLine - 1 ? "\n" : " ");
            }
        }

        return text;
    }

    /** A document the size of its window, with a full grid of words loaded. */
    std::unique_ptr<sennicComponent> makeDocument (int lettersPerWord, int lockEvery)
    {
        auto doc = std::make_unique<sennicComponent>();
        doc->setSize (825, 500);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        doc->engine.setText (juceStringToDvString (makeGridText (lettersPerWord)));

        for (int i = 0; i < WordMap::maxLines; ++i)
        {
            doc->engine.grid.setWordCount (i, WordMap::maxWordsPerLine);

            for (int j = 0; j < WordMap::maxWordsPerLine; ++j)
                doc->engine.grid.getCell (i, j)->locked = (lockEvery > 0 && (i * WordMap::maxWordsPerLine + j) % lockEvery == 0) ? 1 : 0;
        }

        doc->engine.grid.setLineCount (WordMap::maxLines);
        return doc;
    }

    /** Writing a full 50 x 20 grid out: word length, and every how many words one is locked (0: none). */
    void showFullGrid (benchmark::State& state)
    {
        auto doc = makeDocument ((int) state.range (0), (int) state.range (1));

        for (auto _ : state)
            doc->LyricsTextEditor->showCutUp();

        state.SetBytesProcessed ((int64_t) doc->LyricsTextEditor->getText().getNumBytesAsUTF8() * (int64_t) state.iterations());
    }

    /** Reading a pasted full grid back, as leaving the pane does, and showing it. */
    void readPastedGrid (benchmark::State& state)
    {
        auto doc = makeDocument (4, 0);
        const auto pasted = makeGridText ((int) state.range (0));

        for (auto _ : state)
        {
            state.PauseTiming();
            doc->LyricsTextEditor->setText (pasted, false);
            state.ResumeTiming();

            doc->LyricsTextEditor->setCutUpText (doc->LyricsTextEditor->getText());
        }

        state.SetBytesProcessed ((int64_t) pasted.getNumBytesAsUTF8() * (int64_t) state.iterations());
    }
}

BENCHMARK (showFullGrid)->Args ({ 5, 0 })->Args ({ 5, 7 })->Args ({ 5, 2 })->Args ({ 60, 0 })->Args ({ 60, 2 })
                        ->Unit (benchmark::kMillisecond);

// Word length: the text grows with it, and so must the time, linearly.
BENCHMARK (readPastedGrid)->Arg (5)->Arg (15)->Arg (60)->Arg (100)->Unit (benchmark::kMillisecond);
