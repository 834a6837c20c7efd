#pragma once

#include <string>

//==============================================================================
/*  The platform's folder services under DvFile. Paths are UTF-8 with the
    platform's separators.
*/
namespace dvplatform
{
    /** Creates the folder and every missing folder above it. Answers 0 on success
        or when the folder is already there, otherwise the platform's error code.
    */
    int createFolderWithParents (const char* path);

    /** The user's documents folder, as JUCE reports it, without a trailing separator;
        empty when it is unknown. */
    std::string getDocumentsFolder();

    /** The folder the process runs in, as UTF-8 with the platform's separators, into
        path; false, with path empty, when it cannot be had or its name is no text: bytes
        that are not UTF-8 (Linux), or UTF-16 with a lone half of a pair (Windows). The
        name is checked before anything makes text of it. */
    bool getCurrentFolder (std::string& path);
}
