#include <benchmark/benchmark.h>

#include "document/searchableTextEditor.h"
#include "document/sennicComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*
    Typing into an idea pane that holds a large text, loading a text with one huge
    word, and selecting the whole of a large text. Each typed key goes through the
    editor's own key handling, and the pane is then painted, as the window would
    after the key.

    These drive a real juce::TextEditor, so they need an X display. Run them under
    a private server:

        scripts/with-xvfb.sh build/bench/bench_AppIdeaPaneBench
*/

namespace
{
    /** About the given number of bytes of lyric-like lines, with blank lines between verses. */
    juce::String makeLyrics (size_t bytes)
    {
        static const char* const words[] = { "rain", "falls", "on", "the", "town", "tonight", "and", "I",
                                             "remember", "how", "we", "danced", "under", "golden", "lights", "again" };
        juce::MemoryOutputStream out;
        juce::Random random (42);

        for (int line = 0; out.getDataSize() < bytes; ++line)
        {
            const int count = 4 + random.nextInt (6);

            for (int i = 0; i < count; ++i)
                out << words[random.nextInt ((int) std::size (words))] << (i < count - 1 ? " " : "\n");

            if (line % 8 == 7)
                out << "\n";
        }

        return out.toUTF8();
    }

    /** A document of window size whose first idea pane holds the text and has the focus. */
    struct PaneWithText
    {
        explicit PaneWithText (const juce::String& text)
        {
            doc.setSize (825, 500);
            doc.addToDesktop (0);
            doc.setVisible (true);
            doc.TextEditor1->setText (text, false);
            doc.attachEditorListeners();
            doc.TextEditor1->grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }

        /** Types one key into the pane, lets its messages arrive and paints it. */
        void typeKey (juce::juce_wchar c)
        {
            auto& pane = *doc.TextEditor1;
            pane.keyPressed (juce::KeyPress (c, 0, c));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            juce::Graphics g (image);
            pane.paintEntireComponent (g, true);
        }

        sennicComponent doc;
        juce::Image image { juce::Image::RGB, 216, 136, true };
    };

    /** A key typed into a pane of the given size in KB, at the end or (second argument 1) at the start. */
    void typeIntoLargePane (benchmark::State& state)
    {
        PaneWithText pane (makeLyrics ((size_t) state.range (0) << 10));
        auto& editor = *pane.doc.TextEditor1;

        if (state.range (1) == 1)
            editor.setCaretPosition (0);
        else
            editor.moveCaretToEnd();

        for (auto _ : state)
            pane.typeKey ('a');
    }

    /** Loading a text whose one word has the given number of characters, and typing a key after it. */
    void loadHugeWord (benchmark::State& state)
    {
        PaneWithText pane ("verse\n");
        const auto text = "verse\n" + juce::String::repeatedString ("w", (int) state.range (0)) + "\nmore";

        for (auto _ : state)
        {
            pane.doc.TextEditor1->setText (text, false);
            pane.doc.TextEditor1->moveCaretToEnd();
            pane.typeKey ('a');
        }
    }

    /** Ctrl+A in a pane of the given size in KB, then the pane painted with the selection. */
    void selectAll (benchmark::State& state)
    {
        PaneWithText pane (makeLyrics ((size_t) state.range (0) << 10));
        auto& editor = *pane.doc.TextEditor1;

        for (auto _ : state)
        {
            editor.setCaretPosition (0);
            editor.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            juce::Graphics g (pane.image);
            editor.paintEntireComponent (g, true);
        }

        state.counters["selected"] = (double) editor.getHighlightedRegion().getLength();
    }

    /** One paint of the caret's area alone (a blink) while the whole text of a pane of
        the given size in KB is selected (second argument 1) or not (0). */
    void paintCaret (benchmark::State& state)
    {
        PaneWithText pane (makeLyrics ((size_t) state.range (0) << 10));
        auto& editor = *pane.doc.TextEditor1;
        editor.setCaretPosition (0);

        if (state.range (1) == 1)
            editor.selectAll();

        const auto caret = editor.getCaretRectangle().expanded (2);

        for (auto _ : state)
        {
            juce::Graphics g (pane.image);
            g.reduceClipRegion (caret);
            editor.paintEntireComponent (g, true);
        }
    }

    /** A scroll by a few lines, and the paint of the whole pane that follows, in the
        middle of a pane of the given size in KB, all selected (1) or not (0). */
    void scrollAndPaint (benchmark::State& state)
    {
        PaneWithText pane (makeLyrics ((size_t) state.range (0) << 10));
        auto& editor = *pane.doc.TextEditor1;

        if (state.range (1) == 1)
            editor.selectAll();

        juce::Viewport* viewport = nullptr;
        for (auto* child : editor.getChildren())
            if (auto* v = dynamic_cast<juce::Viewport*> (child))
                viewport = v;

        if (viewport == nullptr)
        {
            state.SkipWithError ("no viewport");
            return;
        }

        // From the middle of the text, a few lines down and back, as a wheel would.
        const int middle = editor.getTextHeight() / 2;
        bool down = true;

        for (auto _ : state)
        {
            viewport->setViewPosition (0, middle + (down ? 48 : 0));
            down = ! down;

            juce::Graphics g (pane.image);
            editor.paintEntireComponent (g, true);
        }
    }
}

BENCHMARK (selectAll)->Arg (20)->Arg (1024)->Arg (8000)->Unit (benchmark::kMillisecond);
BENCHMARK (paintCaret)->Args ({ 20, 0 })->Args ({ 20, 1 })->Args ({ 1024, 0 })->Args ({ 1024, 1 })->Args ({ 8000, 0 })->Args ({ 8000, 1 })
                      ->Unit (benchmark::kMillisecond);
BENCHMARK (scrollAndPaint)->Args ({ 1024, 0 })->Args ({ 1024, 1 })->Args ({ 8000, 0 })->Args ({ 8000, 1 })
                          ->Unit (benchmark::kMillisecond);
BENCHMARK (typeIntoLargePane)->Args ({ 64, 0 })->Args ({ 1024, 0 })->Args ({ 1024, 1 })->Args ({ 5120, 0 })->Args ({ 5120, 1 })
                             ->Unit (benchmark::kMillisecond);
BENCHMARK (loadHugeWord)->Arg (900)->Arg (5000)->Arg (100000)->Unit (benchmark::kMillisecond);
