#pragma once

//==============================================================================
/**
    Part of the main window whose construction makes sure the program's document
    folder ("durvane", then "sennic", in the user's documents folder) exists.
*/
class sennicPreferenceData
{
public:
    /** Creates the document folder with any missing parent; failures are ignored. */
    sennicPreferenceData();

    virtual ~sennicPreferenceData();
};
