#pragma once

#include "DvString.h"

//==============================================================================
/*
    The version check at start-up: the maker's version file is fetched and, when it
    names a newer version than the program's, the user is offered the download page.
    Every failure is silent. The fetch blocks; the program runs it on a thread of its
    own (BackgroundUpdateCheck) and makes the offer on the message thread.
*/

/** How long the check waits for a connection before it gives up, in milliseconds. */
inline constexpr int updateCheckConnectionTimeoutMs = 3000;

/** The longest the check reads an answer, from the request to its last byte, in
    milliseconds: a server that answers slower gives no answer. The system's name
    lookup is bounded by the system only (the check runs on a thread of its own,
    see BackgroundUpdateCheck). */
inline constexpr int updateCheckTimeLimitMs = 6000;

/** The most bytes of the version file that are read. */
inline constexpr int updateCheckLargestBody = 64 * 1024;

/** Fetches the version file at an address (HTTP GET) and answers its text, with every
    CR and LF removed, when it names a newer version than the local one; otherwise an
    empty string. Only the first three numbers count. Both texts are UTF-8. */
DvString fetchNewerVersion (const char* versionFileAddress, const char* localVersion);

/** Compares a version text with the local one as fetchNewerVersion does: the text
    itself when it is newer, otherwise an empty string. */
DvString newerVersionOf (const DvString& fetched, const char* localVersion);

/** Offers the download page when a newer version was found (a modal box on the
    message thread); does nothing for an empty text. */
void offerNewerVersion (const DvString& newerVersion);
