/*
 * Wraps a heap-allocated JUCE critical section behind DvMutex_Internal and gives DvMutex lock and
 * unlock calls that forward to it. Each layer treats a missing lock as no locking. If either the
 * section or the internal object can't be allocated, lock and unlock do nothing rather than throw.
 */
#include "DvMutex.h"

#include <juce_core/juce_core.h>

#include <new>

//==============================================================================
DvMutex_Internal_Juce::DvMutex_Internal_Juce()
{
    try
    {
        // A throw from make_unique is caught so the constructor never propagates it; section stays
        // null.
        section = std::make_unique<juce::CriticalSection>();
    }
    catch (...)
    {
        section.reset();
    }
}

DvMutex_Internal_Juce::DvMutex_Internal_Juce (WithoutSection) noexcept {}

DvMutex_Internal_Juce::~DvMutex_Internal_Juce()
{
    section.reset();
}

void DvMutex_Internal_Juce::lock()
{
    if (section == nullptr)
        return;

    try
    {
        section->enter();
    }
    catch (...)
    {
    }
}

void DvMutex_Internal_Juce::unlock()
{
    if (section == nullptr)
        return;

    try
    {
        section->exit();
    }
    catch (...)
    {
    }
}

bool DvMutex_Internal_Juce::hasSection() const noexcept
{
    return section != nullptr;
}

//==============================================================================
DvMutex_Internal* dvCreateMutexInternal()
{
    // nothrow new yields null on allocation failure, which DvMutex checks before each forwarded
    // call.
    return new (std::nothrow) DvMutex_Internal_Juce();
}

//==============================================================================
DvMutex::DvMutex()
    : internal (dvCreateMutexInternal())
{
}

DvMutex::~DvMutex() = default;

void DvMutex::lock()
{
    if (internal != nullptr)
        internal->lock();
}

void DvMutex::unlock()
{
    if (internal != nullptr)
        internal->unlock();
}

//==============================================================================
namespace
{
    // Process-wide locks that live for the whole run; nothing takes them.
    DvCriticalSection globalCriticalSection;
    DvMutex globalMutex;
}
