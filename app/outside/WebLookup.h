#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

//==============================================================================
/*
    Web look-ups: a word, or all the words of a text, sent to a reference site in
    the user's browser.

    A word is a run of letters and digits of any script (isLookUpWordCharacter): every
    punctuation mark and symbol separates words, ASCII or not, so "don't" looks up
    "don" and "t", and "café", "Grüße" or "漢字" stay whole. (The cut-up pane's own
    words, for its word look-ups, follow its word grid.)

    The word and the search runs are percent-encoded (every UTF-8 byte except the
    unreserved A-Z a-z 0-9 - . _ ~ becomes %XX) before they enter a template, so
    nothing the writer typed can reach the command line that opens the browser, and
    non-ASCII words arrive as their UTF-8 bytes. Nothing else of an address is
    encoded: it is handed to the browser exactly as composed. A composed word look-up never
    exceeds WebAddresses::maxWordLookupBytes (a longer one is not opened), an
    all-words search never exceeds WebAddresses::maxSearchAllBytes (runs that do
    not fit are left out).
*/

//==============================================================================
/** True for a character that belongs to a look-up word: a letter or digit of any
    script (isWordCharacter). */
bool isLookUpWordCharacter (juce::juce_wchar c);

/** Percent-encodes every byte of a UTF-8 text except the unreserved characters. */
std::string percentEncodeUtf8 (const juce::String& text);

/** The address for a word look-up, or an empty text when the address would be
    longer than WebAddresses::maxWordLookupBytes. The template holds one "%s". */
std::string composeWordLookup (const char* urlTemplate, const juce::String& word);

/** The all-words search address: the words of the text (runs of word characters)
    joined by "+" between the search prefix and suffix. */
std::string composeSearchAll (const juce::String& searchText);

//==============================================================================
/** Opens an address in the default browser; nothing is reported. */
void openInBrowser (const char* address);

/** Opens the look-up of one word with a template from WebAddresses. */
void openWordLookup (const char* urlTemplate, const juce::String& word);

/** Opens the all-words search of a text. */
void openSearchAll (const juce::String& searchText);

//==============================================================================
/** What opens an address. The default hands the address, unchanged, to the system's
    document opener (on Linux a shell command line, which is why the writer's words
    arrive percent-encoded); tests install one that records the address instead. */
using BrowserLauncher = std::function<void (const juce::String& address)>;

/** Replaces the launcher; an empty function brings back the default. */
void setBrowserLauncher (BrowserLauncher launcher);
