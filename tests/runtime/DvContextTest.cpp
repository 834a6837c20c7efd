/*
 * Exercises DvContext's plain settings (application name, title, application object), its registry
 * of named data, the unregistering of cached files, and its event window. Named entries start with
 * a count of 1 and are looked up by byte-exact name. A name is cut to whole UTF-8 characters
 * within 255 bytes, and a duplicate name is refused. An entry leaves the registry on its last
 * release, on unregisterNamedData, or on deleteAllNamedData. Unregistering with release set also
 * gives up one reference. Each advance of the event window moves its start to the old end.
 */
#include "DvContext.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // The number of CountedCachedFile objects alive. The test that uses it resets it first, so
    // earlier tests cannot skew it.
    int cachedFilesAlive = 0;

    struct CountedCachedFile  : public DvCachedFile
    {
        using DvCachedFile::DvCachedFile;
        // Counting in the constructor and destructor lets the test see exactly when the last
        // release deletes the entry.
        CountedCachedFile (DvContext* c, const char* n) : DvCachedFile (c, n)   { ++cachedFilesAlive; }
        ~CountedCachedFile() override                                          { --cachedFilesAlive; }
    };
}

TEST (DvContext, FreshContext)
{
    DvContext context ("Sennic", false);
    EXPECT_STREQ (context.getApplicationName(), "Sennic");
    EXPECT_FALSE (context.getConstructionFlag());
    EXPECT_STREQ (context.getTitle(), "");
    EXPECT_EQ (context.getApplicationObject(), nullptr);
    EXPECT_EQ (context.getFileSystem().getContext(), &context);
    EXPECT_EQ (context.getPendingEvents(), nullptr);

    // A null name is accepted by both lookups and simply finds nothing.
    const char* names[] = { "Sennic", "", "anything", nullptr };

    for (auto* name : names)
    {
        EXPECT_EQ (context.findNamedData (name), nullptr);
        EXPECT_EQ (context.getNamedDataValue (name), nullptr);
    }
}

TEST (DvContext, ApplicationNameTitleAndObject)
{
    // A null application name reads back as the empty string, as does setting it to null later.
    DvContext context (nullptr, true);
    EXPECT_STREQ (context.getApplicationName(), "");
    EXPECT_TRUE (context.getConstructionFlag());

    context.setApplicationName ("Other \xc3\xa9");
    EXPECT_STREQ (context.getApplicationName(), "Other \xc3\xa9");
    context.setApplicationName (nullptr);
    EXPECT_STREQ (context.getApplicationName(), "");

    context.setTitle ("Title");
    EXPECT_STREQ (context.getTitle(), "Title");

    int object = 0;
    context.setApplicationObject (&object);
    EXPECT_EQ (context.getApplicationObject(), &object);
}

TEST (DvContext, NamedData)
{
    DvContext context ("Sennic", false);
    int a = 1, b = 2;

    // A new entry starts with a count of 1 and keeps both the pointer and the number it was given.
    auto* first = context.createNamedData ("first", &a, 10);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getRefCount(), 1);
    EXPECT_STREQ (first->getName(), "first");
    EXPECT_EQ (first->getNumber(), 10);

    // A taken name makes creation return null; the entry already registered is not replaced.
    EXPECT_EQ (context.createNamedData ("first", &b, 0), nullptr);   // name taken
    auto* second = context.createNamedData ("First", &b, 20);        // names compare byte for byte
    ASSERT_NE (second, nullptr);

    EXPECT_EQ (context.findNamedData ("first"), first);
    EXPECT_EQ (context.getNamedDataValue ("first"), &a);
    EXPECT_EQ (context.getNamedDataValue ("First"), &b);
    // A prefix of a registered name does not match it.
    EXPECT_EQ (context.getNamedDataValue ("firs"), nullptr);

    // The last release takes an entry out of the registry.
    second->release();
    EXPECT_EQ (context.findNamedData ("First"), nullptr);

    // Unregistering leaves the entry alive; a second unregister with release ends it.
    context.unregisterNamedData (first, false);
    EXPECT_EQ (context.findNamedData ("first"), nullptr);
    // The count is still 1 after unregistering without release. The call below, with release set,
    // brings it to 0, which ends the entry.
    EXPECT_EQ (first->getRefCount(), 1);
    context.unregisterNamedData (first, true);

    // Whatever is still registered is deleted with the context (or earlier, on request).
    context.createNamedData ("kept", &a, 0);
    context.createNamedData ("also kept", &b, 0);
    context.deleteAllNamedData();
    EXPECT_EQ (context.findNamedData ("kept"), nullptr);
    // Once everything is deleted, the name is free again, so creating it succeeds.
    EXPECT_NE (context.createNamedData ("kept", &a, 0), nullptr);
}

TEST (DvContext, NamedDataNamesAreCutToWholeCharactersWithin255Bytes)
{
    DvContext context ("Sennic", false);

    const std::string ascii (300, 'n');
    auto* entry = context.createNamedData (ascii.c_str(), nullptr, 0);
    ASSERT_NE (entry, nullptr);
    // 300 ASCII bytes are cut to 255.
    EXPECT_EQ (std::string (entry->getName()), ascii.substr (0, 255));

    std::string accented;

    for (int i = 0; i < 200; ++i)
        accented += "\xc3\xa9";

    entry = context.createNamedData (accented.c_str(), nullptr, 0);
    ASSERT_NE (entry, nullptr);
    // 200 two-byte characters are 400 bytes. Keeping 255 would split the 128th character, so the
    // name stops at 254 bytes, which is 127 whole characters.
    EXPECT_EQ (std::string (entry->getName()), accented.substr (0, 254));

    entry = context.createNamedData ("cut \xe2\x82", nullptr, 0);   // damaged: a character cut short
    ASSERT_NE (entry, nullptr);
    // E2 82 opens a three-byte character but only two bytes follow, so the partial character is
    // dropped entirely.
    EXPECT_STREQ (entry->getName(), "cut ");
}

TEST (DvContext, UnregisterCachedFileReleasesOnlyWhenAsked)
{
    DvContext context ("Sennic", false);
    cachedFilesAlive = 0;

    auto* entry = new CountedCachedFile (&context, "cache");
    EXPECT_STREQ (entry->getName(), "cache");
    // init() and addRef() together leave the count at 2.
    entry->init();
    entry->addRef();

    context.unregisterCachedFile (entry, false);
    EXPECT_EQ (cachedFilesAlive, 1);
    EXPECT_EQ (entry->getRefCount(), 2);

    // With release set, unregistering also gives up one reference, taking the count from 2 to 1.
    context.unregisterCachedFile (entry, true);
    EXPECT_EQ (entry->getRefCount(), 1);

    entry->release();   // the last release unregisters (nothing to do) and deletes
    EXPECT_EQ (cachedFilesAlive, 0);

    context.unregisterCachedFile (nullptr, true);
    // Both unregister calls accept null.
    context.unregisterNamedData (nullptr, true);
}

TEST (DvContext, EventWindow)
{
    DvContext context ("Sennic", false);
    EXPECT_EQ (context.getEventWindowStart(), 0);
    EXPECT_EQ (context.getEventWindowEnd(), 0);

    context.advanceEventWindow (100);
    EXPECT_EQ (context.getEventWindowStart(), 0);
    EXPECT_EQ (context.getEventWindowEnd(), 100);

    // The start takes the previous end, and the end grows by the step: 0–100, then 100–150.
    context.advanceEventWindow (50);
    EXPECT_EQ (context.getEventWindowStart(), 100);
    EXPECT_EQ (context.getEventWindowEnd(), 150);
    EXPECT_EQ (context.getPendingEvents(), nullptr);   // fetching is off
}

TEST (DvContext, ManyContextsComeAndGo)
{
    for (int i = 0; i < 200; ++i)
    {
        // Each context is deleted with a named entry still registered, so the destructor has to
        // deal with it across 200 rounds.
        auto* context = new DvContext ("Sennic", false);
        context->createNamedData ("x", nullptr, i);
        delete context;
    }
}
