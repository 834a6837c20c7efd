/*
    A driver for measuring where the memory of opening a large document or importing a
    large text goes (peak resident memory, printed at the end and seen by
    /usr/bin/time -v). Run the GUI modes under scripts/with-xvfb.sh.

        app_document_open_tool write-doc FILE BYTES    a document whose three ideas hold
                                                       BYTES of generated lyrics together
        app_document_open_tool parse FILE              reads and parses it, nothing more
        app_document_open_tool editors FILE            parses it and sets the ideas into
                                                       three plain JUCE TextEditors
        app_document_open_tool open FILE               a new document opens or imports it
        app_document_open_tool new                     only a new document: the baseline
        app_document_open_tool import-steps FILE       the steps of a text import one by one,
                                                       into a plain JUCE TextEditor
*/

#include "storage/DocumentFormat.h"
#include "DvStringJuce.h"
#include "LyricLoader.h"
#include "LyricText.h"
#include "storage/MyFileReader.h"
#include "document/sennicComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
    long peakKilobytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    void report (const char* stage)
    {
        std::printf ("%-28s peak %8ld KB\n", stage, peakKilobytes());
    }

    int writeDocument (const juce::File& file, size_t bytes)
    {
        const auto lyrics = makeLyricText (bytes);
        DocumentContents contents;

        // Three ideas of about a third each, cut at verse breaks.
        size_t start = 0;

        for (int i = 0; i < 3; ++i)
        {
            auto end = i == 2 ? lyrics.size() : lyrics.find ("\n\n", (i + 1) * lyrics.size() / 3);
            end = end == std::string::npos ? lyrics.size() : end;
            contents.ideas[i] = juce::String::fromUTF8 (lyrics.data() + start, (int) (end - start));
            start = end;
        }

        contents.rules.add ("4 4 4 4");
        const auto stored = buildStoredDocument (contents);
        return file.replaceWithData (stored.data(), stored.size()) ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    const std::string mode = argc >= 2 ? argv[1] : "";

    if (mode == "write-doc" && argc >= 4)
        return writeDocument (juce::File (juce::String (argv[2])), (size_t) std::atoll (argv[3]));

    if (mode == "parse" && argc >= 3)
    {
        report ("start");
        MyFileReader reader;

        if (! reader.read (juce::File (juce::String (argv[2]))))
            return 1;

        report ("read");
        const auto parsed = parseStoredDocument (reader.data.get());
        report ("parsed");
        std::printf ("ideas %d %d %d bytes\n", (int) parsed.ideas[0].getNumBytesAsUTF8(),
                     (int) parsed.ideas[1].getNumBytesAsUTF8(), (int) parsed.ideas[2].getNumBytesAsUTF8());
        return 0;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    report ("gui");

    if (mode == "editors" && argc >= 3)
    {
        MyFileReader reader;

        if (! reader.read (juce::File (juce::String (argv[2]))))
            return 1;

        auto parsed = std::make_unique<ParsedDocument> (parseStoredDocument (reader.data.get()));
        reader.data.reset();
        report ("parsed");

        juce::TextEditor editors[3];

        for (int i = 0; i < 3; ++i)
        {
            editors[i].setMultiLine (true, true);
            editors[i].setReturnKeyStartsNewLine (true);
            editors[i].setText (parsed->ideas[i], false);
        }

        report ("editors hold the ideas");
        parsed.reset();
        std::printf ("editors hold %d characters\n",
                     editors[0].getTotalNumChars() + editors[1].getTotalNumChars() + editors[2].getTotalNumChars());
        return 0;
    }

    if (mode == "import-steps" && argc >= 3)
    {
        auto loader = std::make_unique<LyricLoader>();
        loader->load (juceStringToDvString (juce::File (juce::String (argv[2])).loadFileAsString()), false);
        report ("loaded");

        juce::StringArray sections;

        for (int i = 0; i < loader->getNumVerses(); ++i)
            sections.add (dvStringToJuceString (loader->getVerseText (i)));

        report ("sections listed");

        juce::TextEditor editor;
        editor.setMultiLine (true, true);
        editor.setReturnKeyStartsNewLine (true);
        editor.setText (dvStringToJuceString (loader->getWholeText()), false);
        report ("editor holds the text");
        std::printf ("%d sections, editor holds %d characters\n", sections.size(), editor.getTotalNumChars());
        return 0;
    }

    if ((mode == "open" && argc >= 3) || mode == "new")
    {
        auto doc = std::make_unique<sennicComponent>();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
        report ("new document");

        if (mode == "open")
        {
            if (! doc->loadFromFile (juce::File (juce::String (argv[2]))))
                return 1;

            report ("opened");
            std::printf ("idea 1 holds %d characters, %d sections\n", doc->TextEditor1->getTotalNumChars(),
                         doc->lyrichistorylistbox->getNumRows());
        }

        doc.reset();
        return 0;
    }

    std::fprintf (stderr, "usage: see the top of AppDocumentOpenTool.cpp\n");
    return 2;
}
