// JUCE's directory iteration over a folder that holds names which are not UTF-8 (the
// patched juce_core, cmake/patches/juce_core-utf8-names.patch): such names are left
// out, every other name is listed as it is, and no String is made of the bad bytes
// (under AddressSanitizer, wildcard matching on one read past the end of its memory).

#include "support/TempFolder.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>

namespace
{
    /** Names as bytes: the UTF-8 ones must be listed, the others left out. */
    const std::vector<std::string> utf8Names
    {
        "plain.sennic",
        "notes.txt",
        "caf\xc3\xa9.sennic",                   // é
        "\xe6\x97\xa5\xe6\x9c\xac.txt",         // two CJK characters
        "\xf0\x9f\x98\x80.txt",                 // U+1F600, four bytes
        "no extension",
    };

    const std::vector<std::string> notUtf8Names
    {
        "caf\xe9",                  // Latin-1: a lead byte cut short by the NUL
        "na\xefve.sennic",          // a three-byte lead followed by ASCII
        "\xff\xfe.txt",             // bytes that start no sequence
        "caf\xc3",                  // a two-byte lead cut short by the NUL
        "smile\xf0\x9f\x98",        // a four-byte sequence cut short by the NUL
        "\x80lone.txt",             // a continuation byte with no lead
        "\xc0\xae.txt",             // an overlong '.'
        "\xed\xa0\x80.sennic",      // an encoded surrogate
        "\xf4\x90\x80\x80.txt",     // above U+10FFFF
    };

    bool makeFileNamed (const std::string& folder, const std::string& name)
    {
        const auto fd = ::open ((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        return fd >= 0 && ::write (fd, "x", 1) == 1 && ::close (fd) == 0;
    }

    /** A folder holding every name of both lists as a file, and each bad name again as
        a folder with a good name inside (which must not be reached either). */
    void fill (const std::string& folder)
    {
        for (auto& name : utf8Names)
            ASSERT_TRUE (makeFileNamed (folder, name)) << name;

        for (auto& name : notUtf8Names)
        {
            ASSERT_TRUE (makeFileNamed (folder, name)) << name;
            const auto subfolder = folder + "/dir " + name;
            ASSERT_EQ (::mkdir (subfolder.c_str(), 0700), 0) << name;
            ASSERT_TRUE (makeFileNamed (subfolder, "inside.txt")) << name;
        }
    }

    std::set<std::string> namesOf (const juce::Array<juce::File>& files)
    {
        std::set<std::string> names;

        for (auto& f : files)
            names.insert (f.getFileName().toStdString());

        return names;
    }

    /** The UTF-8 names that a pattern (as File::findChildFiles takes it) selects. */
    std::set<std::string> expectedFor (const char* pattern)
    {
        std::set<std::string> names;

        for (auto& name : utf8Names)
            if (juce::String (name).matchesWildcard (pattern, true))
                names.insert (name);

        return names;
    }
}

TEST (JuceDirectoryIterator, NamesThatAreNotUtf8AreLeftOut)
{
    TempFolder temp;
    fill (temp.path);
    const juce::File folder (juce::String::fromUTF8 (temp.path.c_str()));

    // Wildcards are matched on every name the iterator gives: "*" alone needs no walk
    // of the name, the others walk it to its end.
    for (auto* pattern : { "*", "*.sennic", "*.txt", "*.sennic;*.txt", "*e*", "?*" })
    {
        SCOPED_TRACE (pattern);
        const auto patterns = juce::StringArray::fromTokens (pattern, ";", {});
        std::set<std::string> expected;

        for (auto& p : patterns)
            for (auto& name : expectedFor (p.toRawUTF8()))
                expected.insert (name);

        EXPECT_EQ (namesOf (folder.findChildFiles (juce::File::findFiles, false, pattern)), expected);

        std::set<std::string> iterated;

        for (auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, juce::File::findFiles))
            iterated.insert (entry.getFile().getFileName().toStdString());

        EXPECT_EQ (iterated, expected);
    }
}

TEST (JuceDirectoryIterator, FoldersWithNamesThatAreNotUtf8AreNotEntered)
{
    TempFolder temp;
    fill (temp.path);
    ASSERT_EQ (::mkdir ((temp / "good dir").c_str(), 0700), 0);
    ASSERT_TRUE (makeFileNamed (temp / "good dir", "inside.txt"));
    ASSERT_TRUE (makeFileNamed (temp / "good dir", "bad \xe9.txt"));
    const juce::File folder (juce::String::fromUTF8 (temp.path.c_str()));

    // No folder of a bad name is listed; the good one is, and entered.
    EXPECT_EQ (namesOf (folder.findChildFiles (juce::File::findDirectories, false)),
               std::set<std::string> { "good dir" });

    std::set<std::string> everything;

    for (auto& entry : juce::RangedDirectoryIterator (folder, true, "*.txt", juce::File::findFilesAndDirectories))
        everything.insert (entry.getFile().getRelativePathFrom (folder).toStdString());

    std::set<std::string> expected { "good dir/inside.txt" };

    for (auto& name : expectedFor ("*.txt"))
        expected.insert (name);

    EXPECT_EQ (everything, expected);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories),
               (int) utf8Names.size() + 1);
}
#endif
