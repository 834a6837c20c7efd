#pragma once

#include "DvMemory.h"
#include "DvMutex.h"

template <class T> class TDvElementListWalker;

//==============================================================================
/**
    A doubly linked list of element pointers held in separate nodes.

    A new list owns its elements (clear deletes them) and is thread-safe (add,
    remove and clear take its lock). The same element may sit in several nodes,
    but a list that owns its elements must hold each one once only.
    T must have a virtual destructor.
*/
template <class T>
class TDvElementList
{
public:
    /** An empty list that owns its elements and locks itself. */
    TDvElementList() = default;

    /** Clears the list, then destroys the lock. */
    virtual ~TDvElementList()
    {
        clear();
    }

    /** Chooses whether clear deletes the elements. */
    void setOwnsElements (bool shouldOwn) noexcept      { ownsElements = shouldOwn; }

    /** True when clear deletes the elements. */
    bool getOwnsElements() const noexcept               { return ownsElements; }

    /** Takes the list's lock when the list is thread-safe. */
    void lock()
    {
        if (threadSafe == true)
            criticalSection.lock();
    }

    /** Releases the list's lock when the list is thread-safe. */
    void unlock()
    {
        if (threadSafe == true)
            criticalSection.unlock();
    }

    /** Adds an element right behind the first node that holds elementToFollow, or at
        the end when that is null or not in the list. Answers 0, or -1 when no node
        could be allocated (the list is then unchanged).
    */
    int add (T* element, T* elementToFollow = nullptr)
    {
        auto* node = static_cast<Node*> (dvMalloc (sizeof (Node)));

        if (node == nullptr)
            return -1;

        node->element = element;

        lock();

        node->next = nullptr;
        node->previous = nullptr;

        Node* after = nullptr;

        if (elementToFollow != nullptr)
        {
            for (auto* n = firstNode; n != nullptr; n = n->next)
            {
                if (n->element == elementToFollow)
                {
                    after = n;
                    break;
                }
            }
        }

        if (after != nullptr)
        {
            node->previous = after;
            node->next = after->next;

            if (after->next != nullptr)
                after->next->previous = node;
            else
                lastNode = node;

            after->next = node;
        }
        else
        {
            node->previous = lastNode;

            if (lastNode != nullptr)
                lastNode->next = node;
            else
                firstNode = node;

            lastNode = node;
        }

        unlock();
        return 0;
    }

    /** Drops every node that holds the element (never the element itself) and
        answers true when there was at least one.
    */
    bool remove (T* element)
    {
        lock();

        bool removedAny = false;
        auto* n = firstNode;

        while (n != nullptr)
        {
            auto* next = n->next;

            if (n->element == element)
            {
                if (n->previous != nullptr)
                    n->previous->next = n->next;
                else
                    firstNode = n->next;

                if (n->next != nullptr)
                    n->next->previous = n->previous;
                else
                    lastNode = n->previous;

                dvFree (n);
                removedAny = true;
            }

            n = next;
        }

        unlock();
        return removedAny;
    }

    /** Empties the list, deleting the elements when the list owns them. */
    void clear()
    {
        lock();

        auto* n = firstNode;

        while (n != nullptr)
        {
            auto* next = n->next;

            if (ownsElements == true && n->element != nullptr)
                delete n->element;

            dvFree (n);
            n = next;
        }

        firstNode = nullptr;
        lastNode = nullptr;

        unlock();
    }

private:
    friend class TDvElementListWalker<T>;

    struct Node
    {
        Node* next;
        Node* previous;
        T* element;
    };

    DvMutexCriticalSection criticalSection;
    bool ownsElements = true;
    bool threadSafe = true;
    Node* firstNode = nullptr;
    Node* lastNode = nullptr;

    TDvElementList (const TDvElementList&) = delete;
    TDvElementList& operator= (const TDvElementList&) = delete;
};

//==============================================================================
/**
    Walks a TDvElementList from its first node. It takes no lock: it must not
    outlive the list or be used while the list changes.
*/
template <class T>
class TDvElementListWalker
{
public:
    /** A walker standing at the list's first node. */
    explicit TDvElementListWalker (TDvElementList<T>& listToWalk) noexcept
        : list (listToWalk), current (listToWalk.firstNode)
    {
    }

    /** Goes back to the list's current first node. */
    void reset() noexcept
    {
        current = list.firstNode;
    }

    /** The current element, moving on to the next node; null at the end (a null
        element reads as the end too).
    */
    T* next() noexcept
    {
        if (current == nullptr)
            return nullptr;

        auto* element = current->element;
        current = current->next;
        return element;
    }

private:
    TDvElementList<T>& list;
    typename TDvElementList<T>::Node* current;
};
