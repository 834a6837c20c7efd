/*
 * Tests DvBase's reference counting and the dv memory helpers. A constructed object reports -999
 * until init() sets it to 1. release() and decRef() leave a non-positive count alone, while
 * addRef() counts even from -999. release() deletes the object only when it brings the count down
 * to 0, and decRef() never deletes. A copy-constructed object starts again at -999, while
 * assignment leaves both counts as they were. The memory tests check that dvCalloc zeroes its
 * block, that dvRealloc keeps the common prefix, and that blocks can pass between these helpers
 * and the C library's malloc and free.
 */
#include "DvBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
    /** Counts its own destructions, so a test can see exactly when release deletes. */
    struct CountedObject : public DvBase
    {
        // The counter lives outside the object, so it can still be read after release() has
        // deleted the object.
        explicit CountedObject (int& counter) : destroyed (counter) {}
        ~CountedObject() override { ++destroyed; }

        int& destroyed;
    };
}

//==============================================================================
TEST (DvBase, UninitialisedObjectIgnoresReleaseAndDecRef)
{
    int destroyed = 0;

    {
        // This object is on the stack: the only destruction counted comes from leaving the scope,
        // hence the 1 checked after the block.
        CountedObject object (destroyed);
        EXPECT_EQ (object.getRefCount(), -999);

        object.release();
        object.decRef();
        EXPECT_EQ (object.getRefCount(), -999);
        EXPECT_EQ (destroyed, 0);

        object.addRef();
        EXPECT_EQ (object.getRefCount(), -998);
        // At -998 the count is still negative, so release() neither lowers it nor deletes.
        object.release();
        EXPECT_EQ (object.getRefCount(), -998);
    }

    EXPECT_EQ (destroyed, 1);
}

TEST (DvBase, ReleaseDeletesWhenTheLastHolderLetsGo)
{
    int destroyed = 0;
    auto* object = new CountedObject (destroyed);

    EXPECT_TRUE (object->init());
    EXPECT_EQ (object->getRefCount(), 1);

    object->addRef();
    object->release();
    EXPECT_EQ (destroyed, 0);
    EXPECT_EQ (object->getRefCount(), 1);

    // Deleting through a DvBase pointer still runs CountedObject's destructor, which is declared
    // with override.
    DvBase* asBase = object;
    asBase->release();
    EXPECT_EQ (destroyed, 1);
}

TEST (DvBase, DecRefToZeroNeverDeletes)
{
    int destroyed = 0;
    CountedObject object (destroyed);

    object.init();
    object.decRef();
    EXPECT_EQ (object.getRefCount(), 0);

    // Once at 0, neither call moves the count below zero or deletes. This matters because the
    // object is on the stack.
    object.release();
    object.decRef();
    EXPECT_EQ (object.getRefCount(), 0);
    EXPECT_EQ (destroyed, 0);
}

TEST (DvBase, CopiesStartAfreshAndAssignmentKeepsCounts)
{
    int destroyed = 0;
    CountedObject a (destroyed);
    a.init();
    a.addRef();

    DvBase copy (a);
    EXPECT_EQ (copy.getRefCount(), -999);

    DvBase target;
    target.init();
    // init() then addRef() put a at 2. After assignment the target keeps its own 1, and a keeps
    // its 2.
    target = a;
    EXPECT_EQ (target.getRefCount(), 1);
    EXPECT_EQ (a.getRefCount(), 2);

    EXPECT_STREQ (a.getName(), "DvBase");
}

//==============================================================================
TEST (DvMemory, CallocGivesZeroedBlockAndFreeAcceptsNull)
{
    // 3 elements of 4 bytes make the 12 bytes checked below.
    auto* block = static_cast<unsigned char*> (dvCalloc (3, 4));
    ASSERT_NE (block, nullptr);

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (block[i], 0);

    dvFree (block);
    dvFree (nullptr);
}

TEST (DvMemory, ReallocKeepsTheCommonPrefix)
{
    // dvRealloc takes the old size as well as the new one. A null block with an old size of 0 acts
    // as a fresh allocation.
    auto* fresh = static_cast<char*> (dvRealloc (nullptr, 0, 8));
    ASSERT_NE (fresh, nullptr);
    std::memcpy (fresh, "abcdefgh", 8);

    auto* shrunk = static_cast<char*> (dvRealloc (fresh, 8, 4));
    ASSERT_NE (shrunk, nullptr);
    EXPECT_EQ (std::memcmp (shrunk, "abcd", 4), 0);

    auto* grown = static_cast<char*> (dvRealloc (shrunk, 4, 10));
    ASSERT_NE (grown, nullptr);
    EXPECT_EQ (std::memcmp (grown, "abcd", 4), 0);
    dvFree (grown);
}

TEST (DvMemory, BlocksMixWithTheCLibraryHeap)
{
    // The engine hands calloc'd records to lists that release them with dvFree.
    dvFree (std::calloc (1, 16));
    std::free (dvMalloc (16));

    EXPECT_TRUE (dvIsLittleEndian());
    // The test requires dvAssert (false) to return in this build rather than stop the run.
    dvAssert (false);
}
