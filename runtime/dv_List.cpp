/*
 * Links records through their first pointer-sized bytes: append writes the new record into the old
 * last record's next field, and clear follows those fields, reading each next pointer before the
 * callback and dvFree release the record.
 */
#include "dv_List.h"

#include "DvMemory.h"

#include <cstring>

namespace
{
    // Copies through memcpy, so the record needs no pointer type or alignment.
    void setNext (void* record, void* next) noexcept
    {
        std::memcpy (record, &next, sizeof (next));
    }
}

dv_List::dv_List (DestroyCallback destroyCallback) noexcept
    : destroy (destroyCallback)
{
}

dv_List::~dv_List()
{
    clear();
}

void* dv_List::getNext (const void* record) noexcept
{
    void* next = nullptr;
    std::memcpy (&next, record, sizeof (next));
    return next;
}

void dv_List::append (void* record) noexcept
{
    if (record == nullptr)
        return;

    if (firstRecord == nullptr)
        firstRecord = record;
    else
        setNext (lastRecord, record);

    lastRecord = record;
}

void dv_List::clear()
{
    auto* record = firstRecord;

    while (record != nullptr)
    {
        auto* next = getNext (record);

        if (destroy != nullptr)
            destroy (record);

        dvFree (record);
        record = next;
    }

    firstRecord = nullptr;
    lastRecord = nullptr;
}
