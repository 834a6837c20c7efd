/*
 * Construction alone does the work: it builds the document folder path and creates the folder,
 * keeping no state afterwards.
 */
#include "storage/sennicPreferenceData.h"

#include <juce_core/juce_core.h>

sennicPreferenceData::sennicPreferenceData()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                    .getChildFile ("durvane")
                    .getChildFile ("sennic");
    folder.createDirectory();
}

sennicPreferenceData::~sennicPreferenceData() = default;
