#pragma once

//==============================================================================
/**
    A singly linked list of the caller's own records.

    A record's first field is the pointer to the next record. The caller allocates
    each record with dvMalloc or dvCalloc (or the C library's malloc or calloc) and
    zero-fills it, so that its next field starts as null. Once appended, the record
    belongs to the list, which releases it with dvFree; the destroy callback
    releases whatever the record points to, not the record itself.

    Callers walk the list themselves: from getFirst(), following each record's
    next field until null. The list keeps no count and has no lock.
*/
class dv_List
{
public:
    /** Releases what one record points to (not the record). */
    using DestroyCallback = void (*) (void* record);

    /** An empty list; the callback may be null. */
    explicit dv_List (DestroyCallback destroyCallback = nullptr) noexcept;

    /** Clears the list. */
    virtual ~dv_List();

    /** Makes the record the last one (and the first, in an empty list). */
    void append (void* record) noexcept;

    /** Calls the callback for each record in order, releases the records and
        leaves an empty list that can be filled again.
    */
    void clear();

    /** The first record, or null. */
    void* getFirst() const noexcept     { return firstRecord; }

    /** The last record, or null. */
    void* getLast() const noexcept      { return lastRecord; }

    /** The record that follows the given one: the pointer in its first field. */
    static void* getNext (const void* record) noexcept;

private:
    void* firstRecord = nullptr;
    void* lastRecord = nullptr;
    DestroyCallback destroy = nullptr;

    dv_List (const dv_List&) = delete;
    dv_List& operator= (const dv_List&) = delete;
};
