/*
 * Builds the working table of rhyme endings for one cut-up. It makes one calloc'd record per entry
 * of the constant list, in list order, holding a pointer to the constant text and its strlen
 * length.
 */
#include "RhymeEndings.h"

#include <cstdlib>
#include <cstring>

namespace
{
    // The order matters: longer endings come before the shorter ones they contain.
    const char* const rhymeEndingTexts[numRhymeEndings] =
    {
        "aces", "eces", "ices", "oces", "uces", "ances", "ences", "inces", "onces", "unces",
        "ants", "ents", "ints", "onts", "unts", "ades", "edes", "ides", "odes", "udes",
        "uids", "uits", "ings", "eads", "eeds", "ads", "eds", "ids", "ods", "uds",
        "igs", "als", "els", "ils", "ols", "uls", "ens", "ars", "ers", "irs",
        "ors", "urs", "ats", "ets", "ows", "ays", "ves", "outs", "ights", "ies",
        "ches", "lys", "rys", "nys", "ace", "ece", "ice", "oce", "uce", "ance",
        "ence", "ince", "once", "unce", "ant", "ent", "int", "ont", "unt", "ade",
        "ede", "ide", "ode", "ude", "uid", "uit", "ing", "ead", "eed", "ad",
        "ed", "id", "od", "ud", "ig", "al", "el", "il", "ol", "ul",
        "en", "ar", "er", "ir", "or", "ur", "at", "et", "ow", "ay",
        "ve", "out", "ight", "ch", "ly", "ry", "ny"
    };
}

RhymeEnding* buildRhymeEndingTable (int& count)
{
    // On failure, count is set to 0, so a loop bounded by count never touches the null table.
    auto* table = static_cast<RhymeEnding*> (std::calloc (numRhymeEndings, sizeof (RhymeEnding)));

    if (table == nullptr)
    {
        count = 0;
        return nullptr;
    }

    for (int i = 0; i < numRhymeEndings; ++i)
    {
        // The record points at the constant string rather than a copy, so std::free on the table
        // releases everything.
        table[i].ending = rhymeEndingTexts[i];
        table[i].length = static_cast<std::int32_t> (std::strlen (rhymeEndingTexts[i]));
        // Records start with no first word and no rhyme; the cut-up fills these from its pool
        // words.
        table[i].firstWord = nullptr;
        table[i].hasRhyme = 0;
    }

    count = numRhymeEndings;
    return table;
}
