#pragma once

#include "DvCachedFile.h"
#include "DvFileSystem.h"
#include "DvMidiEventList.h"
#include "DvNda.h"
#include "DvString.h"
#include "DvStringArray.h"
#include "TDvElementList.h"

#include <cstdint>

//==============================================================================
/**
    The application context: made once at start-up with the program's name and
    deleted last at shutdown. It holds the runtime's shared registries (a file
    system for mounted archives, named data entries, cached files and a timed
    event list), which this program leaves empty.

    Objects that keep a pointer to the context (the main window, files) must be
    gone before it is deleted.
*/
class DvContext
{
public:
    /** Builds the members, then takes the application name (null gives an empty one). */
    DvContext (const char* applicationName, bool flag);

    /** Deletes pending events and named data entries, then the members. */
    virtual ~DvContext();

    //==============================================================================
    /** Replaces the application name; null gives an empty name. */
    void setApplicationName (const char* name);

    /** The application name. */
    const char* getApplicationName() const noexcept     { return applicationName.getCString(); }

    /** Replaces the title. */
    void setTitle (const char* text);

    /** The title (empty unless setTitle was called). */
    const char* getTitle() const noexcept               { return title.getCString(); }

    /** Sets the application object pointer (not owned). */
    void setApplicationObject (void* object) noexcept   { applicationObject = object; }

    /** The application object pointer, or null. */
    void* getApplicationObject() const noexcept         { return applicationObject; }

    /** The flag given at construction. */
    bool getConstructionFlag() const noexcept           { return constructionFlag; }

    /** The context's file system. */
    DvFileSystem& getFileSystem() noexcept              { return fileSystem; }

    //==============================================================================
    /** The first named data entry whose name equals the given one byte for byte, or null. */
    DvNda* findNamedData (const char* name);

    /** The value of that entry, or null when there is none. */
    void* getNamedDataValue (const char* name);

    /** Makes and registers a named data entry; null when the name is taken (or the
        entry couldn't be set up). The registry doesn't own the entry: the context
        deletes it at the end, or its last release takes it out. */
    DvNda* createNamedData (const char* name, void* value, std::int32_t number);

    /** Takes every node holding the entry out of the named data registry. When none
        held it and releaseWhenAbsent is true, the entry is released. */
    void unregisterNamedData (DvNda* entry, bool releaseWhenAbsent);

    /** Deletes every named data entry and empties the registry. */
    void deleteAllNamedData();

    /** The same as unregisterNamedData, on the cached-file registry. */
    void unregisterCachedFile (DvCachedFile* entry, bool releaseWhenAbsent);

    //==============================================================================
    /** Deletes the pending events and moves the event window on by step; when event
        fetching is on, the events due by the new window end become the pending ones. */
    void advanceEventWindow (std::int64_t step);

    /** The pending events (owned by the context), or null. */
    dv_midi_event* getPendingEvents() const noexcept    { return pendingEvents; }

    /** Start and end of the event window. */
    std::int64_t getEventWindowStart() const noexcept   { return eventWindowStart; }
    std::int64_t getEventWindowEnd() const noexcept     { return eventWindowEnd; }

private:
    //==============================================================================
    DvFileSystem fileSystem;
    TDvElementList<DvNda> namedData;
    TDvElementList<DvCachedFile> cachedFiles;
    DvMidiEventList events;
    bool fetchEvents = false;
    dv_midi_event* pendingEvents = nullptr;
    std::int64_t eventWindowStart = 0;
    std::int64_t eventWindowEnd = 0;
    DvString title;
    DvString secondText;
    DvString thirdText;
    DvStringArray firstStrings;
    DvStringArray secondStrings;
    bool constructionFlag = false;
    void* applicationObject = nullptr;
    DvString applicationName;

    DvContext (const DvContext&) = delete;
    DvContext& operator= (const DvContext&) = delete;
};
