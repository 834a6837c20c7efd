/*
 * Exercises dv_List, a list that links records the caller allocates through their first field and
 * hands each one to a destroy callback when it is cleared or destroyed. The helpers build Record
 * values that own a heap text, which the callback frees. They read the order back by walking next
 * pointers directly, so the tests check the links the list writes and not only its getters. The
 * destroyed vector is shared by all tests, so each test that checks it clears it first.
 */
#include "dv_List.h"
#include "DvMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
    // next leads the struct because the tests expect the list to link records through their first
    // field: ids() walks it and getNext is compared with it.
    struct Record
    {
        Record* next;
        int id;
        char* text;   // released by the callback
    };

    std::vector<int> destroyed;

    // Records the id in call order and frees only the text; the record itself is not freed here.
    void destroyRecord (void* r)
    {
        auto* record = static_cast<Record*> (r);
        destroyed.push_back (record->id);
        dvFree (record->text);
        record->text = nullptr;
    }

    Record* makeRecord (int id, bool fromCLibrary = false)
    {
        // fromCLibrary makes the record with std::calloc instead of dvCalloc; either way it starts
        // zeroed, so next is null before it is appended.
        auto* r = static_cast<Record*> (fromCLibrary ? std::calloc (1, sizeof (Record))
                                                     : dvCalloc (1, sizeof (Record)));
        r->id = id;
        r->text = static_cast<char*> (dvMalloc (8));
        return r;
    }

    std::vector<int> ids (const dv_List& list)
    {
        std::vector<int> result;

        for (auto* r = static_cast<Record*> (list.getFirst()); r != nullptr; r = r->next)
            result.push_back (r->id);

        return result;
    }
}

TEST (dv_List, AppendLinksRecordsInOrder)
{
    dv_List list (destroyRecord);
    EXPECT_EQ (list.getFirst(), nullptr);
    EXPECT_EQ (list.getLast(), nullptr);

    auto* first = makeRecord (1);
    list.append (first);
    EXPECT_EQ (list.getFirst(), first);
    EXPECT_EQ (list.getLast(), first);

    list.append (makeRecord (2, true));
    list.append (makeRecord (3));
    EXPECT_EQ (ids (list), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (static_cast<Record*> (list.getLast())->id, 3);
    EXPECT_EQ (dv_List::getNext (first), first->next);
}

TEST (dv_List, ClearCallsTheCallbackOncePerRecordInOrderAndCanBeRefilled)
{
    destroyed.clear();
    dv_List list (destroyRecord);

    for (int i = 1; i <= 4; ++i)
        list.append (makeRecord (i));

    list.clear();
    EXPECT_EQ (destroyed, (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ (list.getFirst(), nullptr);
    EXPECT_EQ (list.getLast(), nullptr);

    list.append (makeRecord (7));
    list.append (makeRecord (8));
    EXPECT_EQ (ids (list), (std::vector<int> { 7, 8 }));

    destroyed.clear();
    list.clear();
    EXPECT_EQ (destroyed, (std::vector<int> { 7, 8 }));
}

TEST (dv_List, DestructorClearsAndANullCallbackIsFine)
{
    destroyed.clear();

    {
        dv_List list (destroyRecord);
        list.append (makeRecord (5));
        list.append (makeRecord (6));
    }

    EXPECT_EQ (destroyed, (std::vector<int> { 5, 6 }));

    struct Plain { Plain* next; int value; };

    {
        dv_List list;
        auto* p = static_cast<Plain*> (dvCalloc (1, sizeof (Plain)));
        list.append (p);
        list.append (dvCalloc (1, sizeof (Plain)));
        list.clear();
        list.clear();   // clearing an empty list does nothing
    }
}

TEST (dv_List, ListsCanBeMadeWithNew)
{
    destroyed.clear();
    auto* list = new dv_List (destroyRecord);
    list->append (makeRecord (1));
    delete list;
    EXPECT_EQ (destroyed, (std::vector<int> { 1 }));
}
