// The file side of a document: opening, importing, saving and the questions that
// FileBasedDocument asks while saving.

#include "document/sennicComponent.h"

#include "common/Dialogs.h"
#include "document/DocumentHost.h"
#include "storage/DocumentFormat.h"
#include "outside/EventLog.h"
#include "storage/FileStamp.h"
#include "document/LineRules.h"
#include "storage/MyFileReader.h"
#include "document/PaneEditing.h"

#include "DvStringJuce.h"
#include "LyricLoader.h"

#include <new>

namespace
{
    const char* const documentExtension = ".sennic";
    const juce::uint32 documentTabColour = 0xFFFCEFEF;

    /** The text from the last "." of the file name, dot included, or empty. */
    juce::String extensionOf (const juce::File& file)
    {
        const auto name = file.getFileName();
        const auto dot = name.lastIndexOfChar ('.');
        return dot >= 0 ? name.substring (dot) : juce::String();
    }

    juce::String nameWithoutExtension (const juce::String& path)
    {
        if (path.isEmpty())
            return {};

        auto name = path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
        const auto dot = name.lastIndexOfChar ('.');
        return dot > 0 ? name.substring (0, dot) : name;
    }
}

//==============================================================================
bool sennicComponent::writeDocument (const juce::File& file)
{
    auto stream = openFileForReplacing (file);

    if (stream == nullptr)
        return false;

    // Without the memory to build the stored form, the stream goes and the old file stays.
    try
    {
        DocumentContents contents;
        contents.ideas[0] = TextEditor1->getText();
        contents.ideas[1] = TextEditor2->getText();
        contents.ideas[2] = TextEditor3->getText();
        contents.sections = lyrichistorylistbox->items;

        for (auto& item : getComboItems (*rulecombobox))
            contents.rules.add (item.text);

        contents.cutUp = LyricsTextEditor->getText();

        const auto stored = buildStoredDocument (contents);

        // Nothing replaces the old file unless every byte was written, flushed and closed.
        if (! (stream->write (stored.data(), stored.size()) && stream->commit()))
            return false;

        diskStamp = FileStamp::ofBytes (stored.data(), stored.size());
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool sennicComponent::parseDocument (const MyFileReader* reader)
{
    if (reader == nullptr)
        return false;

    const auto parsed = parseStoredDocument (reader->data.get(), (size_t) juce::jmax (0, (int) reader->size));
    readWhole = parsed.whole;

    searchableTextEditor* ideaEditors[] = { TextEditor1.get(), TextEditor2.get(), TextEditor3.get() };

    // The editors keep "\n" for a CR LF (JUCE drops the CR), and would later report
    // the difference between the two texts as the writer's change: give them "\n".
    for (int i = 0; i < 3; ++i)
        if (parsed.hasIdea[i])
            ideaEditors[i]->setText (parsed.ideas[i].replace ("\r\n", "\n"));

    if (! parsed.sections.isEmpty())
    {
        lyrichistorylistbox->items.addArray (parsed.sections);
        lyrichistorylistbox->updateContent();
        lyrichistorylistbox->repaint();
    }

    selectOrAddComboItems (*rulecombobox, parsed.rules);

    if (parsed.hasCutUp)
    {
        setRuleFromText (parsed.cutUp);
        LyricsTextEditor->setCutUpText (parsed.cutUp);
        engine.setText (juceStringToDvString (parsed.cutUp));
    }

    documentName = nameWithoutExtension (reader->path);
    setName (documentName);
    return true;
}

//==============================================================================
bool sennicComponent::loadFromFile (const juce::File& file)
{
    auto* host = DocumentHost::get();
    auto* recentList = host != nullptr ? &host->getRecentFiles() : nullptr;

    // Filling the document must not count as a change, even when a rule message
    // delivered since construction has already made the editors listen.
    detachEditorListeners();

    switch (checkFileToRead (file))
    {
        case FileCheck::readable:   break;
        case FileCheck::tooLarge:   showFileTooLargeBox (file); return false;
        case FileCheck::missing:
        case FileCheck::notRegular: return false;   // nothing there, or a pipe or device whose reading could block
    }

    // Running out of memory while filling ends in a box, never in a crash that takes the
    // other open documents with it; this document, not yet shown, is dropped by the caller.
    if (! hasMemoryToEdit (file.getSize()))
    {
        showOutOfMemoryBox (file);
        return false;
    }

    const auto fill = [&]
    {
        if (extensionOf (file) == documentExtension)
        {
            MyFileReader reader;

            if (! reader.read (file))
                return false;

            diskStamp = FileStamp::ofBytes (reader.data.get(), (size_t) juce::jmax (0, (int) reader.size));

            parseDocument (&reader);

            if (recentList != nullptr)
                recentList->addFile (file);

            setDocumentFile (file, recentList);
            return true;
        }

        if (! importTextFile (file))
            return false;

        const juce::File storedBeside (file.getParentDirectory().getFullPathName()
                                         + juce::File::getSeparatorString()
                                         + file.getFileNameWithoutExtension()
                                         + documentExtension);

        setDocumentFile (storedBeside, recentList);
        return true;
    };

    try
    {
        if (! fill())
            return false;
    }
    catch (const std::bad_alloc&)
    {
        showOutOfMemoryBox (file);
        return false;
    }

    setName (documentName);

    // Said before the document shows, on every way in: what was read is only part of
    // the file, and the document will not be written over it without asking for a name.
    if (! readWhole)
        DialogPresenter::get().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Not a whole Sennic document",
                                               "What could be read from \"" + file.getFileName() + "\" is shown.\n\n"
                                                 "The file itself is left as it is: saving will ask for a new name.");

    if (host != nullptr)
        host->showDocument (*this, juce::Colour (documentTabColour));

    attachEditorListeners();
    setChangedFlag (false);
    EventLog::add ("document opened", file.getFullPathName());
    return true;
}

bool sennicComponent::importTextFile (const juce::File& file)
{
    if (checkFileToRead (file) != FileCheck::readable)
        return false;   // missing, a pipe or device whose reading could block, or too large to edit

    // A file that cannot be read is imported as an empty text, as JUCE's loadFileAsString
    // gives it; one whose text is too large or in no known encoding is not imported.
    juce::String text;
    const auto read = readWholeText (file, text);

    if (read == TextRead::notRecognised || read == TextRead::textTooLarge)
    {
        showTextReadBox (file, read);
        return false;
    }

    LyricLoader loader;
    loader.load (juceStringToDvString (text), false);

    for (int i = 0; i < loader.getNumVerses(); ++i)
        lyrichistorylistbox->items.add (dvStringToJuceString (loader.getVerseText (i)));

    lyrichistorylistbox->updateContent();
    lyrichistorylistbox->repaint();

    TextEditor1->setText (dvStringToJuceString (loader.getWholeText()));

    if (lyrichistorylistbox->getNumRows() > 0)
        lyrichistorylistbox->selectRow (0);

    editSelectedSection();

    showTextReadBox (file, read);
    return true;
}

void sennicComponent::setDocumentFile (const juce::File& file, juce::RecentlyOpenedFilesList* recentList)
{
    documentPath = file.getFullPathName();
    setFile (file);
    documentName = nameWithoutExtension (documentPath);
    recentFiles = recentList;
}

//==============================================================================
juce::File sennicComponent::getSuggestedSaveAsFile (const juce::File& defaultFile)
{
    return defaultFile.withFileExtension (documentExtension).getNonexistentSibling (true);
}

juce::String sennicComponent::getDocumentTitle()
{
    return documentName;
}

juce::Result sennicComponent::loadDocument (const juce::File&)
{
    return juce::Result::ok();
}

juce::Result sennicComponent::saveDocument (const juce::File& file)
{
    if (! writeDocument (file))
        return juce::Result::fail ("The file could not be written - is it write protected?");

    documentPath = file.getFullPathName();
    setFile (file);

    if (recentFiles != nullptr)
        recentFiles->addFile (file);

    documentName = nameWithoutExtension (documentPath);
    setName (documentName);
    EventLog::add ("document saved", file.getFullPathName());
    return juce::Result::ok();
}

juce::File sennicComponent::getLastDocumentOpened()
{
    auto* host = DocumentHost::get();

    if (host == nullptr)
        return getFile();

    auto& recentList = host->getRecentFiles();
    recentList.removeNonExistentFiles();

    const auto n = recentList.getNumFiles();

    if (n >= 1)
        return recentList.getFile (n - 1);

    return host->getDocumentFolder().getChildFile ("untitled.sennic");
}

void sennicComponent::setLastDocumentOpened (const juce::File& file)
{
    if (auto* host = DocumentHost::get())
        host->getRecentFiles().addFile (file);
}
