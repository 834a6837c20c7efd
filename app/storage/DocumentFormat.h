#pragma once

#include <juce_core/juce_core.h>

#include <string>

//==============================================================================
/*
    The stored form of a document.

    A .sennic file holds one line and no line end: WebAddresses::storedDocumentPrefix
    followed by the unpadded base64url form of the document text. The document text
    is UTF-8, every line ended by LF:

        <?xml version="1.0" encoding="UTF-8"?>
        <sennic>
          <text id="1" data="..."></text>           (ids 1, 2, 3: the three ideas)
          <history id="0" data="..."></history>     (one per section, ids from 0)
          <rule id="0" data="..."></rule>           (one per rule, ids from 0)
          <editor data="..."></editor>              (the cut-up)
        </sennic>

    Values are escaped with the five XML entities; every other byte, CR and LF
    included, stands raw. The reader also accepts the document text itself, without
    prefix and encoding.
*/

//==============================================================================
/** What a document stores. */
struct DocumentContents
{
    juce::String ideas[3];
    juce::StringArray sections;
    juce::StringArray rules;
    juce::String cutUp;
};

/** The document text, built in one pass. */
std::string buildDocumentText (const DocumentContents& contents);

/** The whole stored file: prefix and base64url of the document text. */
std::string buildStoredDocument (const DocumentContents& contents);

//==============================================================================
/** What a stored document or document text holds; what it lacks is marked absent. */
struct ParsedDocument
{
    /** Idea i was present (a later element with the same id wins). */
    bool hasIdea[3] = { false, false, false };
    juce::String ideas[3];
    /** Every section, in file order. */
    juce::StringArray sections;
    /** Every rule, in file order, unchecked. */
    juce::StringArray rules;
    /** The first editor element had a data attribute. */
    bool hasCutUp = false;
    juce::String cutUp;

    /** The data held a whole document that reads back without loss (see
        isWholeDocumentText), or nothing at all. When false, what was read is only
        part of the file, and writing the document over it would lose the rest. */
    bool whole = false;
};

/** Reads a stored document or a document text, up to its first NUL byte. Never fails:
    text without any element gives an empty result. */
ParsedDocument parseStoredDocument (const char* data);

/** As above, for data of a known size: a NUL byte before the end, which ends what
    is read, makes the result not whole. */
ParsedDocument parseStoredDocument (const char* data, size_t size);

/** True when a document text is laid out as the writer lays it out, so that reading
    it takes in every byte that carries meaning: an optional XML declaration, the root
    element <sennic> holding only text elements (id 1, 2 or 3, each at most once),
    history and rule elements (with a numeric id) and at most one editor element, each
    with its attributes in the writer's order and nothing inside but white space;
    values without "<", ">" or a raw double quote, ampersands only in the five entities,
    UTF-8 throughout, and nothing after the root but white space. */
bool isWholeDocumentText (const char* text, size_t length);
