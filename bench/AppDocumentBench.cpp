#include <benchmark/benchmark.h>

#include "storage/DocumentFormat.h"
#include "DvStringJuce.h"
#include "LyricLoader.h"
#include "LyricText.h"
#include "storage/MyFileReader.h"

namespace
{
    /** A document whose texts total about the given number of bytes: three ideas,
        many sections, a few rules and a cut-up, with some characters to escape. */
    DocumentContents makeDocument (size_t totalBytes)
    {
        const juce::String line ("Rain & \"snow\" falls <down> on the town's old roofs, K\xc3\xa4se\n");
        const auto lineBytes = line.getNumBytesAsUTF8();
        const auto linesPerPart = (int) (totalBytes / 5 / lineBytes) + 1;

        DocumentContents c;

        for (auto& idea : c.ideas)
            idea = juce::String::repeatedString (line, linesPerPart);

        const auto section = juce::String::repeatedString (line, 8);
        for (int i = 0; i < linesPerPart / 8; ++i)
            c.sections.add (section);

        c.rules.addArray ({ "4 4 4 4", "4 5 4 5", "3 3 3", "8 8" });
        c.cutUp = juce::String::repeatedString (line, linesPerPart);
        return c;
    }

    void writeDocument (benchmark::State& state)
    {
        const auto contents = makeDocument ((size_t) state.range (0) << 20);
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sennic-bench.sennic");
        size_t written = 0;

        for (auto _ : state)
        {
            auto stream = openFileForReplacing (file);
            const auto stored = buildStoredDocument (contents);
            const bool ok = stream != nullptr && stream->write (stored.data(), stored.size()) && stream->commit();

            if (! ok)
                state.SkipWithError ("write failed");

            written = stored.size();
        }

        state.SetBytesProcessed ((int64_t) (written * (size_t) state.iterations()));
        file.deleteFile();
    }

    void parseDocument (benchmark::State& state)
    {
        const auto contents = makeDocument ((size_t) state.range (0) << 20);
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sennic-bench-read.sennic");
        const auto stored = buildStoredDocument (contents);
        file.replaceWithData (stored.data(), stored.size());

        for (auto _ : state)
        {
            MyFileReader reader;

            if (! reader.read (file))
                state.SkipWithError ("read failed");

            const auto parsed = parseStoredDocument (reader.data.get());
            benchmark::DoNotOptimize (parsed.sections.size());
        }

        state.SetBytesProcessed ((int64_t) (stored.size() * (size_t) state.iterations()));
        file.deleteFile();
    }
}

namespace
{
    /** A text import without its windows: the file read as the import reads it, its
        verses made list texts and its whole text an editor text. */
    void importText (benchmark::State& state)
    {
        const auto lyrics = makeLyricText ((size_t) state.range (0) << 20);
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sennic-bench-import.txt");
        file.replaceWithData (lyrics.data(), lyrics.size());

        for (auto _ : state)
        {
            LyricLoader loader;
            loader.load (juceStringToDvString (file.loadFileAsString()), false);

            juce::StringArray sections;

            for (int i = 0; i < loader.getNumVerses(); ++i)
                sections.add (dvStringToJuceString (loader.getVerseText (i)));

            const auto whole = dvStringToJuceString (loader.getWholeText());
            benchmark::DoNotOptimize (whole.length() + sections.size());
        }

        state.SetBytesProcessed ((int64_t) (lyrics.size() * (size_t) state.iterations()));
        file.deleteFile();
    }
}

// Sizes in MB of text: time must grow linearly with them.
BENCHMARK (importText)->Arg (1)->Arg (5)->Unit (benchmark::kMillisecond);
// A document's escaped characters make its file about twice its text: 4 MB of text
// stays below the largest file the program opens.
BENCHMARK (writeDocument)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond);
BENCHMARK (parseDocument)->Arg (1)->Arg (4)->Unit (benchmark::kMillisecond);
