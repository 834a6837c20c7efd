#pragma once

#include "DvString.h"

//==============================================================================
/*
    The version check at start-up: the maker's version file is fetched and, when it
    names a newer version than the program's, the user is offered the download page.
    Every failure is silent.
*/

/** How long the check waits for a connection before it gives up, in milliseconds. */
inline constexpr int updateCheckConnectionTimeoutMs = 3000;

/** The most bytes of the version file that are read. */
inline constexpr int updateCheckLargestBody = 64 * 1024;

/** Fetches the version file at an address (HTTP GET) and answers its text, with every
    CR and LF removed, when it names a newer version than the local one; otherwise an
    empty string. Only the first three numbers count. Both texts are UTF-8. */
DvString fetchNewerVersion (const char* versionFileAddress, const char* localVersion);

/** Compares a version text with the local one as fetchNewerVersion does: the text
    itself when it is newer, otherwise an empty string. */
DvString newerVersionOf (const DvString& fetched, const char* localVersion);

/** Runs the whole check: fetch, compare, and offer the download page when newer. */
void checkForUpdate();

/** The same check against another version file address (tests use a local server). */
void checkForUpdate (const char* versionFileAddress);
