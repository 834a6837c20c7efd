#include "TDvElementList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    std::atomic<int> liveElements { 0 };

    struct Element
    {
        explicit Element (int v = 0) : value (v)   { ++liveElements; }
        virtual ~Element()                        { ++deletions; --liveElements; }

        int value;
        int deletions = 0;   // readable only while the element lives
    };

    std::vector<Element*> contents (TDvElementList<Element>& list)
    {
        std::vector<Element*> result;
        TDvElementListWalker<Element> walker (list);

        while (auto* e = walker.next())
            result.push_back (e);

        return result;
    }
}

TEST (TDvElementList, NewListOwnsAndDeletesEachElementOnce)
{
    const int before = liveElements;

    {
        TDvElementList<Element> list;
        EXPECT_TRUE (list.getOwnsElements());

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (list.add (new Element (i)), 0);

        EXPECT_EQ (liveElements, before + 5);
        list.clear();
        EXPECT_EQ (liveElements, before);
        EXPECT_TRUE (contents (list).empty());

        list.add (new Element (9));   // refilled after clear; the destructor deletes it
    }

    EXPECT_EQ (liveElements, before);
}

TEST (TDvElementList, ListThatDoesNotOwnLeavesElementsAlive)
{
    Element a (1), b (2);

    {
        TDvElementList<Element> list;
        list.setOwnsElements (false);
        EXPECT_FALSE (list.getOwnsElements());
        list.add (&a);
        list.add (&b);
        list.add (&a);   // the same element twice is fine in a list that doesn't own
        list.clear();
        list.add (&b);
    }

    EXPECT_EQ (a.deletions, 0);
    EXPECT_EQ (b.deletions, 0);
}

TEST (TDvElementList, AddPlacesElementsBehindTheOneToFollow)
{
    Element a, b, c, d, x, y;
    TDvElementList<Element> list;
    list.setOwnsElements (false);

    list.add (&a);
    list.add (&c);
    list.add (&b, &a);
    EXPECT_EQ (contents (list), (std::vector<Element*> { &a, &b, &c }));

    list.add (&d, &x);   // not in the list: appended
    EXPECT_EQ (contents (list), (std::vector<Element*> { &a, &b, &c, &d }));

    list.add (&y, &d);   // behind the last: becomes the last
    list.add (&x);       // and the next append goes behind it
    EXPECT_EQ (contents (list), (std::vector<Element*> { &a, &b, &c, &d, &y, &x }));

    // The backward links were kept too: removing from the end leaves a consistent list.
    EXPECT_TRUE (list.remove (&x));
    EXPECT_TRUE (list.remove (&y));
    list.add (&x, &c);
    EXPECT_EQ (contents (list), (std::vector<Element*> { &a, &b, &c, &x, &d }));
}

TEST (TDvElementList, AddFollowsTheFirstNodeHoldingTheElement)
{
    Element a, b, c;
    TDvElementList<Element> list;
    list.setOwnsElements (false);

    list.add (&a);
    list.add (&b);
    list.add (&a);
    list.add (&c, &a);
    EXPECT_EQ (contents (list), (std::vector<Element*> { &a, &c, &b, &a }));
}

TEST (TDvElementList, RemoveDropsEveryNodeButNeverTheElement)
{
    const int before = liveElements;
    auto* a = new Element (1);
    auto* b = new Element (2);
    Element notThere;

    {
        TDvElementList<Element> list;   // owns its elements
        list.add (a);
        list.add (b);

        EXPECT_FALSE (list.remove (&notThere));
        EXPECT_EQ (contents (list), (std::vector<Element*> { a, b }));

        EXPECT_TRUE (list.remove (a));
        EXPECT_EQ (contents (list), (std::vector<Element*> { b }));
        EXPECT_EQ (liveElements, before + 3);   // a is still alive
        delete a;
    }

    EXPECT_EQ (liveElements, before + 1);   // b went with the list; notThere remains
}

TEST (TDvElementList, RemoveOfAnElementHeldTwice)
{
    Element a, b, c;
    TDvElementList<Element> list;
    list.setOwnsElements (false);
    list.add (&a);
    list.add (&b);
    list.add (&a);
    list.add (&c);

    EXPECT_TRUE (list.remove (&a));
    EXPECT_EQ (contents (list), (std::vector<Element*> { &b, &c }));

    EXPECT_TRUE (list.remove (&b));
    EXPECT_TRUE (list.remove (&c));
    EXPECT_TRUE (contents (list).empty());

    list.add (&a);   // first and last were reset: the list works again
    EXPECT_EQ (contents (list), (std::vector<Element*> { &a }));
}

TEST (TDvElementList, ClearSkipsNullElements)
{
    TDvElementList<Element> list;
    list.add (nullptr);
    list.add (new Element (3));
    list.clear();
}

TEST (TDvElementListWalker, EmptyListAndReset)
{
    Element a, b;
    TDvElementList<Element> list;
    list.setOwnsElements (false);

    TDvElementListWalker<Element> walker (list);
    EXPECT_EQ (walker.next(), nullptr);

    list.add (&a);
    list.add (&b);
    walker.reset();
    EXPECT_EQ (walker.next(), &a);
    EXPECT_EQ (walker.next(), &b);
    EXPECT_EQ (walker.next(), nullptr);
    EXPECT_EQ (walker.next(), nullptr);
}

TEST (TDvElementListWalker, NullElementReadsAsTheEnd)
{
    Element a, b;
    TDvElementList<Element> list;
    list.setOwnsElements (false);
    list.add (&a);
    list.add (nullptr);
    list.add (&b);

    TDvElementListWalker<Element> walker (list);
    EXPECT_EQ (walker.next(), &a);
    EXPECT_EQ (walker.next(), nullptr);
}

TEST (TDvElementList, LockIsReentrantOnOneThread)
{
    TDvElementList<Element> list;
    list.lock();
    list.add (new Element());   // add takes the lock again
    list.clear();
    list.unlock();
}

TEST (TDvElementList, TwoThreadsAddingAndRemovingKeepTheListWhole)
{
    constexpr int perThread = 5000;
    std::vector<std::unique_ptr<Element>> mine, theirs;

    for (int i = 0; i < perThread; ++i)
    {
        mine.push_back (std::make_unique<Element> (i));
        theirs.push_back (std::make_unique<Element> (i));
    }

    TDvElementList<Element> list;
    list.setOwnsElements (false);

    // One thread adds all of its elements, the other adds and removes every second one,
    // each after elements of its own, so both ends and the middle change at once.
    std::thread adder ([&]
    {
        for (int i = 0; i < perThread; ++i)
            list.add (mine[(size_t) i].get(), i > 0 ? mine[(size_t) i - 1].get() : nullptr);
    });

    std::thread churner ([&]
    {
        for (int i = 0; i < perThread; ++i)
        {
            list.add (theirs[(size_t) i].get());

            if (i % 2 == 1)
                EXPECT_TRUE (list.remove (theirs[(size_t) i].get()));
        }
    });

    adder.join();
    churner.join();

    const auto all = contents (list);
    EXPECT_EQ (all.size(), (size_t) perThread + perThread / 2);

    int countMine = 0, countTheirs = 0, lastMine = -1;

    for (auto* e : all)
    {
        const bool isMine = mine[(size_t) e->value].get() == e;

        if (isMine)
        {
            EXPECT_GT (e->value, lastMine);   // each followed the one before it
            lastMine = e->value;
            ++countMine;
        }
        else
        {
            EXPECT_EQ (e->value % 2, 0);
            ++countTheirs;
        }
    }

    EXPECT_EQ (countMine, perThread);
    EXPECT_EQ (countTheirs, perThread / 2);

    // Removing everything from both threads leaves a list that is empty at both ends.
    std::thread r1 ([&] { for (auto& e : mine) list.remove (e.get()); });
    std::thread r2 ([&] { for (auto& e : theirs) list.remove (e.get()); });
    r1.join();
    r2.join();

    EXPECT_TRUE (contents (list).empty());
    list.add (mine[0].get());
    EXPECT_EQ (contents (list).size(), 1u);
}
