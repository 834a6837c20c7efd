// Every way a text enters a document (a whole text set into a pane, a paste, typed
// keys, the cut-up, sections, rules, a text file imported or loaded as an idea) leaves
// proper Unicode in it, and what the document then writes reads back whole and equal.

#include <gtest/gtest.h>

#include "storage/DocumentFormat.h"
#include "DvStringJuce.h"
#include "document/LineRules.h"
#include "storage/MyFileReader.h"
#include "document/SimpleTextListBox.h"
#include "document/lyricTextEditor.h"
#include "document/searchableTextEditor.h"
#include "document/sennicComponent.h"
#include "support/ScriptedDialogs.h"
#include "../runtime/support/TextFileCases.h"

#include <algorithm>
#include <fcntl.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <sys/time.h>
#include <unistd.h>

namespace
{
    void pump (int ms = 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** A fresh folder for one test, removed afterwards. */
    struct ScratchFolder
    {
        ScratchFolder()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("sennic-proper-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
        {
            folder.createDirectory();
        }

        ~ScratchFolder()   { folder.deleteRecursively(); }

        juce::File file (const juce::String& name) const   { return folder.getChildFile (name); }

        juce::File folder;
    };

    std::unique_ptr<sennicComponent> newDocument()
    {
        auto doc = std::make_unique<sennicComponent>();
        pump();
        return doc;
    }

    /** A juce::String of these UTF-16 code units or code points, each kept as it is:
        halves stay two characters, as JUCE builds them from UTF-16. */
    juce::String units (std::initializer_list<juce::juce_wchar> list)
    {
        juce::String s;

        for (auto u : list)
            s << juce::String::charToString (u);

        return s;
    }

    const juce::String note = juce::String::fromUTF8 ("rain \xF0\x9F\x8E\xB5 falls");

    //==============================================================================
    /** Appends one random character, or a pair or lone half of a UTF-16 pair, drawn
        from every plane: letters, symbols, non-characters (U+FDD0, U+xFFFE, U+xFFFF). */
    void appendRandomCharacter (juce::Random& random, juce::String& s)
    {
        const int plane = 1 + random.nextInt (16);

        switch (random.nextInt (9))
        {
            case 0:  s << juce::String::charToString ('a' + random.nextInt (26)); break;
            case 1:  s << juce::String::charToString (0xA0 + random.nextInt (0xD800 - 0xA0)); break;
            case 2:  s << juce::String::charToString (0xE000 + random.nextInt (0x10000 - 0xE000)); break;
            case 3:  s << juce::String::charToString ((plane << 16) | random.nextInt (0x10000)); break;
            case 4:
            {
                const juce::juce_wchar nonCharacters[] = { 0xFDD0 + random.nextInt (32), 0xFFFE, 0xFFFF,
                                                           (plane << 16) | 0xFFFE, (plane << 16) | 0xFFFF };
                s << juce::String::charToString (nonCharacters[random.nextInt (5)]);
                break;
            }
            case 5:
            case 6:
            {
                const auto c = 0x10000 + random.nextInt (0x100000);
                s << units ({ 0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF) });
                break;
            }
            case 7:  s << juce::String::charToString (0xD800 + random.nextInt (0x400)); break;
            default: s << juce::String::charToString (0xDC00 + random.nextInt (0x400)); break;
        }
    }

    /** Random words of random characters, on up to lines lines. */
    juce::String randomText (juce::Random& random, int words, int lines)
    {
        juce::String s;
        int linesLeft = lines - 1;

        for (int w = 0; w < words; ++w)
        {
            if (w > 0)
            {
                const bool newLine = linesLeft > 0 && random.nextInt (3) == 0;
                linesLeft -= newLine ? 1 : 0;
                s << (newLine ? "\n" : " ");
            }

            for (int n = 1 + random.nextInt (6); --n >= 0;)
                appendRandomCharacter (random, s);
        }

        return s;
    }

    juce::StringArray ruleTexts (const juce::ComboBox& box)
    {
        juce::StringArray texts;

        for (auto& item : getComboItems (box))
            texts.add (item.text);

        return texts;
    }

    /** True when a text holds halves of UTF-16 pairs or anything else that is not proper. */
    bool isProper (const juce::String& text)
    {
        return dvIsProperUnicode (text);
    }

    /** Saves the document, checks that the stored text is whole, opens it in a new
        document without a box, and checks that every pane, section and rule reads
        back as it was shown. */
    void expectSavedAndReadBackWhole (sennicComponent& doc, const juce::File& file, ScriptedDialogs& dialogs)
    {
        ASSERT_TRUE (doc.saveDocument (file).wasOk());

        MyFileReader reader;
        ASSERT_TRUE (reader.read (file));
        EXPECT_TRUE (parseStoredDocument (reader.data.get(), (size_t) reader.size).whole);

        const auto boxesBefore = dialogs.shown.size();
        auto loaded = newDocument();
        ASSERT_TRUE (loaded->loadFromFile (file));
        pump();

        EXPECT_EQ (dialogs.shown.size(), boxesBefore) << dialogs.shown.back().title;
        EXPECT_TRUE (loaded->readWhole);

        EXPECT_EQ (loaded->TextEditor1->getText(), doc.TextEditor1->getText());
        EXPECT_EQ (loaded->TextEditor2->getText(), doc.TextEditor2->getText());
        EXPECT_EQ (loaded->TextEditor3->getText(), doc.TextEditor3->getText());
        EXPECT_EQ (loaded->lyrichistorylistbox->items, doc.lyrichistorylistbox->items);
        EXPECT_EQ (ruleTexts (*loaded->rulecombobox), ruleTexts (*doc.rulecombobox));
        EXPECT_EQ (loaded->LyricsTextEditor->getText(), doc.LyricsTextEditor->getText());
    }

    void type (juce::TextEditor& editor, std::initializer_list<juce::juce_wchar> keys)
    {
        for (auto c : keys)
            editor.keyPressed (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    }
}

//==============================================================================
TEST (ProperText, GeneratedTextsFromEveryPlaneRoundTripWhole)
{
    ScratchFolder scratch;
    ScriptedDialogs dialogs;

    for (int seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        juce::Random random (seed);

        auto doc = newDocument();

        // the three ideas, each set whole
        searchableTextEditor* ideas[] = { doc->TextEditor1.get(), doc->TextEditor2.get(), doc->TextEditor3.get() };

        for (auto* idea : ideas)
        {
            const auto text = randomText (random, 1 + random.nextInt (40), 8);
            idea->setText (text);
            EXPECT_TRUE (isProper (idea->getText()));
            EXPECT_EQ (idea->getText(), dvProperUnicode (text));
        }

        // rules typed into the rule box, halves and all
        for (int i = 0; i < 2; ++i)
        {
            juce::String rule;
            rule << (2 + random.nextInt (4)) << " ";
            appendRandomCharacter (random, rule);
            rule << " " << (1 + random.nextInt (5));

            doc->rulecombobox->setText (rule, juce::dontSendNotification);
            doc->comboBoxChanged (doc->rulecombobox.get());
            pump();
        }

        for (auto& rule : ruleTexts (*doc->rulecombobox))
            EXPECT_TRUE (isProper (rule)) << rule;

        // sections kept from texts pasted into the cut-up pane
        for (int i = 0; i < 3; ++i)
        {
            doc->LyricsTextEditor->selectAll();
            doc->LyricsTextEditor->insertTextAtCaret (randomText (random, 2 + random.nextInt (8), 3));
            EXPECT_TRUE (isProper (doc->LyricsTextEditor->getText()));
            doc->storeCutUp (true, false);
        }

        ASSERT_EQ (doc->lyrichistorylistbox->items.size(), 3);

        for (auto& section : doc->lyrichistorylistbox->items)
            EXPECT_TRUE (isProper (section));

        // and the cut-up itself, read into the engine and shown
        doc->LyricsTextEditor->setCutUpText (randomText (random, 3 + random.nextInt (10), 4));
        EXPECT_TRUE (isProper (doc->LyricsTextEditor->getText()));
        pump();

        expectSavedAndReadBackWhole (*doc, scratch.file ("generated-" + juce::String (seed) + ".sennic"), dialogs);
    }
}

TEST (ProperText, Utf16TextFilesImportAndLoadWithTheirEmoji)
{
    ScratchFolder scratch;

    const juce::juce_wchar noteUnits[] = { 'r', 'a', 'i', 'n', ' ', 0xD83C, 0xDFB5, ' ', 'f', 'a', 'l', 'l', 's' };

    for (const bool bigEndian : { false, true })
    {
        SCOPED_TRACE (bigEndian ? "big endian" : "little endian");

        // as Windows Notepad saves "Unicode": a byte order mark and the UTF-16 code units
        juce::MemoryOutputStream bytes;
        bytes.writeByte ((char) (bigEndian ? 0xFE : 0xFF));
        bytes.writeByte ((char) (bigEndian ? 0xFF : 0xFE));

        for (auto u : noteUnits)
        {
            if (bigEndian)
                bytes.writeShortBigEndian ((short) u);
            else
                bytes.writeShort ((short) u);
        }

        const auto textFile = scratch.file (juce::String ("note-") + (bigEndian ? "be" : "le") + ".txt");
        ASSERT_TRUE (textFile.replaceWithData (bytes.getData(), bytes.getDataSize()));

        // imported (the command line and Open take a text file this way)
        {
            ScriptedDialogs dialogs;
            auto doc = newDocument();
            ASSERT_TRUE (doc->loadFromFile (textFile));
            pump();

            EXPECT_EQ (doc->TextEditor1->getText(), note + "\n");
            ASSERT_EQ (doc->lyrichistorylistbox->items.size(), 1);
            EXPECT_EQ (doc->lyrichistorylistbox->items[0], note + "\n");
            EXPECT_TRUE (doc->LyricsTextEditor->getText().contains (juce::String::fromUTF8 ("\xF0\x9F\x8E\xB5")));

            expectSavedAndReadBackWhole (*doc, scratch.file ("imported.sennic"), dialogs);
        }

        // loaded into an idea pane with Idea Text > Open
        {
            ScriptedDialogs dialogs;
            dialogs.fileAnswers.push_back (textFile);

            auto doc = newDocument();
            doc->TextEditor2->loadIdeaFromFile();
            pump();
            EXPECT_EQ (doc->TextEditor2->getText(), note);

            expectSavedAndReadBackWhole (*doc, scratch.file ("loaded.sennic"), dialogs);
        }
    }
}

// Every file of the table, imported and loaded into an idea pane, shows the text it
// holds: what importing the same text written as UTF-8 shows. A text that a NUL ended
// before the file's end comes with a box, on both ways in.
TEST (ProperText, TextFilesInEveryEncodingImportAndLoad)
{
    ScratchFolder scratch;
    int index = 0;

    // (JUCE's replaceWithData deletes the file when given no bytes)
    auto writeBytes = [] (const juce::File& file, const std::string& bytes)
    {
        return bytes.empty() ? file.create().wasOk() : file.replaceWithData (bytes.data(), bytes.size());
    };

    auto countCutShortBoxes = [] (const ScriptedDialogs& dialogs)
    {
        return (int) std::count_if (dialogs.shown.begin(), dialogs.shown.end(),
                                    [] (const ScriptedDialogs::Shown& s) { return s.title == "Text cut short"; });
    };

    for (const auto& c : textfilecases::cases())
    {
        SCOPED_TRACE (c.name);
        const auto expected = juce::String::fromUTF8 (c.text.data(), (int) c.text.size());
        const int expectedBoxes = c.whole ? 0 : 1;

        const auto textFile = scratch.file ("case-" + juce::String (++index) + ".txt");
        ASSERT_TRUE (writeBytes (textFile, c.bytes));

        const auto utf8File = scratch.file ("case-" + juce::String (index) + "-utf8.txt");
        ASSERT_TRUE (writeBytes (utf8File, c.text));

        if (! c.recognised)
        {
            // refused on both ways in, with a box that names the file
            auto expectRefusedOnce = [&] (const ScriptedDialogs& dialogs)
            {
                int boxes = 0;

                for (const auto& box : dialogs.shown)
                {
                    if (box.kind == "open")
                        continue;

                    ++boxes;
                    EXPECT_EQ (box.title, "Encoding not recognised");
                    EXPECT_TRUE (box.message.contains ("\"" + textFile.getFileName() + "\"")) << box.message;
                }

                EXPECT_EQ (boxes, 1);
            };

            {
                ScriptedDialogs dialogs;
                auto doc = newDocument();
                EXPECT_FALSE (doc->loadFromFile (textFile));
                pump (10);
                expectRefusedOnce (dialogs);
            }

            {
                ScriptedDialogs dialogs;
                dialogs.fileAnswers.push_back (textFile);

                auto doc = newDocument();
                doc->TextEditor2->setText ("kept", false);
                doc->TextEditor2->loadIdeaFromFile();
                pump (10);
                EXPECT_EQ (doc->TextEditor2->getText(), "kept");
                expectRefusedOnce (dialogs);
            }

            continue;
        }

        // imported (the command line and Open take a text file this way)
        {
            ScriptedDialogs dialogs;
            auto reference = newDocument();
            ASSERT_TRUE (reference->loadFromFile (utf8File));

            auto doc = newDocument();
            ASSERT_TRUE (doc->loadFromFile (textFile));
            pump (10);

            EXPECT_EQ (doc->TextEditor1->getText(), reference->TextEditor1->getText());
            EXPECT_EQ (doc->lyrichistorylistbox->items, reference->lyrichistorylistbox->items);
            EXPECT_EQ (countCutShortBoxes (dialogs), expectedBoxes);

            for (const auto& box : dialogs.shown)
                if (box.title == "Text cut short")
                    EXPECT_TRUE (box.message.contains ("\"" + textFile.getFileName() + "\"")) << box.message;
        }

        // loaded into an idea pane with Idea Text > Open
        {
            ScriptedDialogs dialogs;
            dialogs.fileAnswers.push_back (textFile);

            auto doc = newDocument();
            doc->TextEditor2->loadIdeaFromFile();
            pump (10);

            EXPECT_EQ (doc->TextEditor2->getText(), expected);
            EXPECT_TRUE (isProper (doc->TextEditor2->getText()));
            EXPECT_EQ (countCutShortBoxes (dialogs), expectedBoxes);
        }
    }
}

TEST (ProperText, PastedHalvesAreJoinedOrReplaced)
{
    ScratchFolder scratch;
    ScriptedDialogs dialogs;

    // A juce::String holding halves, as a clipboard read may hand one over: a pair, and
    // a lone half between two words.
    const auto pasted = units ({ 'r', 'a', 'i', 'n', ' ', 0xD83C, 0xDFB5, ' ', 'a', 'l', 'p', 'h', 'a', ' ', 0xD800, ' ', 'b', 'e', 't', 'a' });
    const auto expected = juce::String::fromUTF8 ("rain \xF0\x9F\x8E\xB5 alpha \xEF\xBF\xBD beta");

    EXPECT_EQ (dvProperUnicode (pasted), expected);

    juce::SystemClipboard::copyTextToClipboard (pasted);
    const auto clip = juce::SystemClipboard::getTextFromClipboard();
    ASSERT_TRUE (clip.isNotEmpty());

    auto doc = newDocument();

    doc->TextEditor1->pasteIdeaText();
    EXPECT_EQ (doc->TextEditor1->getText(), dvProperUnicode (clip));

    // the insert path itself, whatever the clipboard made of the text
    doc->TextEditor2->insertTextAtCaret (pasted);
    EXPECT_EQ (doc->TextEditor2->getText(), expected);

    doc->LyricsTextEditor->insertTextAtCaret (pasted);
    EXPECT_EQ (doc->LyricsTextEditor->getText(), expected);
    doc->LyricsTextEditor->setCutUpText (doc->LyricsTextEditor->getText());
    doc->storeCutUp (true, false);
    pump();

    EXPECT_TRUE (isProper (doc->TextEditor1->getText()));
    EXPECT_TRUE (isProper (doc->LyricsTextEditor->getText()));

    expectSavedAndReadBackWhole (*doc, scratch.file ("pasted.sennic"), dialogs);
}

TEST (ProperText, KeysTypedAsHalvesMakeOneCharacter)
{
    // Windows hands a character beyond U+FFFF to the editor as two keys, one half each.
    ScratchFolder scratch;
    ScriptedDialogs dialogs;

    const auto emoji = juce::String::fromUTF8 ("\xF0\x9F\x8E\xB5");
    const auto fffd = juce::String::charToString (0xFFFD);

    struct Case { std::initializer_list<juce::juce_wchar> keys; juce::String expected; };

    const Case cases[] =
    {
        { { 'a', 0xD83C, 0xDFB5, 'b' },             "a" + emoji + "b" },
        { { 0xD83C, 0xDFB5, 0xD83C, 0xDFB5 },       emoji + emoji },
        { { 0xD83C, 'x' },                          fffd + "x" },       // a high half on its own
        { { 'x', 0xDFB5 },                          "x" + fffd },       // a low half on its own
        { { 0xD83C, 0xD83C, 0xDFB5 },               fffd + emoji },
        { { 0xDFB5, 0xD83C, 0xDFB5 },               fffd + emoji },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.expected);

        auto doc = newDocument();
        type (*doc->TextEditor1, c.keys);
        EXPECT_EQ (doc->TextEditor1->getText(), c.expected);

        type (*doc->LyricsTextEditor, c.keys);
        EXPECT_EQ (doc->LyricsTextEditor->getText(), c.expected);

        // a whole text set afterwards is not joined to a half typed before it
        type (*doc->TextEditor3, { 'z', 0xD83C });
        doc->TextEditor3->setText (units ({ 0xDFB5 }));
        EXPECT_EQ (doc->TextEditor3->getText(), fffd);
    }

    // the joined character is one: one Backspace removes it, and deleting still works
    {
        auto doc = newDocument();

        for (juce::TextEditor* pane : { (juce::TextEditor*) doc->TextEditor1.get(), (juce::TextEditor*) doc->LyricsTextEditor.get() })
        {
            type (*pane, { 'a', 0xD83C, 0xDFB5, 'b' });
            pane->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
            EXPECT_EQ (pane->getText(), "a" + emoji);
            pane->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
            EXPECT_EQ (pane->getText(), "a");

            // a half held back and then deleted leaves nothing behind
            type (*pane, { 'c', 'd', 0xD83C });
            pane->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
            EXPECT_EQ (pane->getText(), "ac");

            pane->selectAll();
            pane->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
            EXPECT_EQ (pane->getText(), "");
        }
    }

    auto doc = newDocument();
    type (*doc->TextEditor1, { 'o', 'n', 'e', ' ', 0xD83C, 0xDFB5 });
    type (*doc->LyricsTextEditor, { 't', 'w', 'o', ' ', 0xD83D, 0xDE00 });
    doc->LyricsTextEditor->setCutUpText (doc->LyricsTextEditor->getText());
    expectSavedAndReadBackWhole (*doc, scratch.file ("typed.sennic"), dialogs);
}

TEST (ProperText, SavingBesideNamesThatAreNotUtf8)
{
    // A save clears the folder of its own old temporary files; a name in another encoding
    // beside them is left alone and never read as UTF-8.
    ScratchFolder scratch;
    ScriptedDialogs dialogs;

    const auto folder = scratch.folder.getFullPathName().toStdString();
    const std::string strangers[] = { folder + "/\xC0 bient\xF4t.sennic", folder + "/cut\xF0", folder + "/.sennic-\xF0" };

    // (removed by the test itself: JUCE's own directory walk, which removes the folder,
    // cannot take such names)
    struct RemovedAtTheEnd
    {
        const std::string* names;
        ~RemovedAtTheEnd()   { for (int i = 0; i < 3; ++i) ::unlink (names[i].c_str()); }
    } removed { strangers };

    for (auto& name : strangers)
    {
        const int fd = ::open (name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE (fd, 0) << name;
        ::close (fd);
    }

    const auto leftover = scratch.file (".sennic-1a2b3c.tmp");
    ASSERT_TRUE (leftover.replaceWithText ("cut short"));
    const timeval longAgo[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ASSERT_EQ (::utimes (leftover.getFullPathName().toRawUTF8(), longAgo), 0);

    auto doc = newDocument();
    doc->TextEditor1->setText (note);
    ASSERT_TRUE (doc->saveDocument (scratch.file ("song.sennic")).wasOk());

    EXPECT_FALSE (leftover.exists());

    for (auto& name : strangers)
        EXPECT_EQ (::access (name.c_str(), F_OK), 0) << name;
}

TEST (ProperText, DocumentsWrittenWithEncodedHalvesOpen)
{
    // Earlier versions wrote a character beyond U+FFFF that came from UTF-16 as its two
    // halves, each encoded on its own: such a pair reads back as its character and the
    // document counts as whole; a lone half reads as U+FFFD and the document does not.
    struct Case { const char* data; const char* idea; bool whole; };

    const Case cases[] =
    {
        { "rain \xED\xA0\xBC\xED\xBE\xB5 falls",  "rain \xF0\x9F\x8E\xB5 falls",  true },
        { "alpha \xED\xA0\x80 beta",                "alpha \xEF\xBF\xBD beta",        false },
        { "x\xC0\xAFy",                              "x\xEF\xBF\xBD\xEF\xBF\xBDy",  false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.idea);

        const std::string text = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sennic>\n  <text id=\"1\" data=\"")
                                   + c.data + "\"></text>\n  <editor data=\"\"></editor>\n</sennic>\n";

        const auto parsed = parseStoredDocument (text.data(), text.size());
        EXPECT_EQ (parsed.whole, c.whole);
        ASSERT_TRUE (parsed.hasIdea[0]);
        EXPECT_EQ (std::string (parsed.ideas[0].toRawUTF8()), c.idea);
    }
}
