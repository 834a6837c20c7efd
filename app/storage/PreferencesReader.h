#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

//==============================================================================
/*
    Reading the preferences file: its bytes, and the small XML document they hold.

    Both stop at the end of what they were given and look at each byte a bounded
    number of times, so no file, however damaged or hostile, can make them wait,
    loop or grow without end.
*/

/** The largest preferences file that is read; anything larger is no file of ours. */
constexpr size_t largestPreferencesFile = 1024 * 1024;

/** Reads a whole file of at most maxBytes into bytes; true when bytes now hold it.
    Only an ordinary file is read (after following links): a folder, pipe, socket or
    device is refused without being read, and opening never waits for a writer.
    A file larger than maxBytes, also one that grows past it while it is read, is
    refused. */
bool readSmallRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes);

/** Parses the text of a preferences file: UTF-8 bytes holding one root element of any
    name whose child elements carry attributes and nothing else, as JUCE's XML writer
    writes it. Before the root may stand a byte order mark, the XML declaration, other
    processing instructions, comments and white space; after it, comments and white space.
    Attribute values may use the five named entities (in any case) and numeric character
    references.

    An attribute value may hold bytes that are not UTF-8 (a path written by a system
    of another encoding): the lines of the value that hold any are left out, and the
    others kept, as the recent-files list keeps one path a line.

    Answers the root with its attributes and child elements in file order, or null
    when the text is anything else: invalid UTF-8 outside attribute values, control
    characters (other than tab, line feed and carriage return, written as such), a document
    type declaration, text or CDATA inside an element, an element inside a child, tags
    that do not match, a repeated attribute, more than maxAttributesPerElement attributes
    on one element, a malformed reference or a reference to no character, or anything
    after the root. */
std::unique_ptr<juce::XmlElement> parsePreferencesText (const void* data, size_t size);

/** The most attributes one element of a preferences file may carry (the program writes one). */
constexpr int maxAttributesPerElement = 32;
