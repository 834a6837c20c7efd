/*
 * Keeps the application's name and title, and the registries whose entries point back to the
 * context. Named data entries sit in a list that does not own them: createNamedData refuses a
 * duplicate name, and the context deletes whatever entries remain when it is destroyed. Entries
 * leave a registry through unregisterNamedData or unregisterCachedFile, which release an entry
 * only when asked to and only when no node held it. The event window moves forward in steps, and
 * each step replaces the pending events.
 */
#include "DvContext.h"

#include "DvUtf8.h"

#include <vector>

//==============================================================================
DvContext::DvContext (const char* name, bool flag)
    : constructionFlag (flag)
{
    // The runtime relies on little-endian byte order, but dvAssert does nothing, so this line only
    // marks that rule.
    dvAssert (dvIsLittleEndian());

    // The list must not delete entries itself, because deleteAllNamedData deletes each of them,
    // once.
    namedData.setOwnsElements (false);
    fileSystem.setContext (this);
    setApplicationName (name);
}

DvContext::~DvContext()
{
    // Pending events go first, before the named data and before the members are destroyed.
    if (pendingEvents != nullptr)
    {
        DvMidiEventList::deleteEvents (pendingEvents);
        pendingEvents = nullptr;
    }

    deleteAllNamedData();
}

//==============================================================================
void DvContext::setApplicationName (const char* name)
{
    applicationName.set (name);
}

void DvContext::setTitle (const char* text)
{
    title.set (text);
}

//==============================================================================
DvNda* DvContext::findNamedData (const char* name)
{
    if (name == nullptr)
        return nullptr;

    TDvElementListWalker<DvNda> walker (namedData);

    while (auto* entry = walker.next())
        if (dvStrcmp (entry->getName(), name) == 0)
            return entry;

    return nullptr;
}

void* DvContext::getNamedDataValue (const char* name)
{
    if (auto* entry = findNamedData (name))
        return entry->getValue();

    return nullptr;
}

DvNda* DvContext::createNamedData (const char* name, void* value, std::int32_t number)
{
    // A duplicate name gives null and leaves the entry already registered untouched.
    if (findNamedData (name) != nullptr)
        return nullptr;

    auto* entry = new DvNda();

    // An entry that fails init is released, not registered.
    if (! entry->init (this, name, value, number))
    {
        entry->release();
        return nullptr;
    }

    if (namedData.add (entry) != 0)
    {
        delete entry;
        return nullptr;
    }

    return entry;
}

void DvContext::unregisterNamedData (DvNda* entry, bool releaseWhenAbsent)
{
    if (entry == nullptr)
        return;

    // remove answers false when no node held the entry; only in that case can the entry be
    // released here.
    if (! namedData.remove (entry) && releaseWhenAbsent)
        entry->release();
}

void DvContext::deleteAllNamedData()
{
    // Each entry is deleted once, even if it sits in several nodes, and the nodes go
    // with them so that no lookup can reach a deleted entry.
    std::vector<DvNda*> entries;
    TDvElementListWalker<DvNda> walker (namedData);

    while (auto* entry = walker.next())
    {
        bool seen = false;

        for (auto* e : entries)
            seen = seen || e == entry;

        if (! seen)
            entries.push_back (entry);
    }

    namedData.clear();

    for (auto* entry : entries)
        delete entry;
}

void DvContext::unregisterCachedFile (DvCachedFile* entry, bool releaseWhenAbsent)
{
    if (entry == nullptr)
        return;

    // DvCachedFile::release calls this with false, so an entry can unregister itself without a
    // second release.
    if (! cachedFiles.remove (entry) && releaseWhenAbsent)
        entry->release();
}

//==============================================================================
void DvContext::advanceEventWindow (std::int64_t step)
{
    // The previous batch is deleted first, so the context owns at most one batch of pending
    // events.
    if (pendingEvents != nullptr)
    {
        DvMidiEventList::deleteEvents (pendingEvents);
        pendingEvents = nullptr;
    }

    // The window slides: with end 480 and step 480 the new window runs from 480 to 960, so
    // consecutive windows meet without overlapping.
    eventWindowStart = eventWindowEnd;
    eventWindowEnd += step;

    if (fetchEvents == true)
        pendingEvents = events.takeDueEvents (eventWindowEnd);
}
