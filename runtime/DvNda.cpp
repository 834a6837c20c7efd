/*
 * Holds a named registry entry and copies its name into a fixed 256-byte field without splitting a
 * UTF-8 sequence. release takes the entry out of its context before the final DvBase release.
 */
#include "DvNda.h"

#include "DvContext.h"
#include "DvUtf8.h"

#include <cstring>

void dvCopyEntryName (char (&field)[256], const char* name)
{
    field[0] = 0;

    if (name == nullptr)
        return;

    int length = 0;

    // Whole characters only, up to 255 bytes (a cut-off character at the end of
    // damaged text is left out too).
    while (name[length] != 0)
    {
        const int step = dvUtf8SequenceLength (name + length);
        int available = 0;

        while (available < step && name[length + available] != 0)
            ++available;

        // Example: 254 ASCII bytes followed by a two-byte character stop at 254, since 254 + 2
        // exceeds 255. A sequence cut short by the terminator also stops the copy.
        if (available < step || length + step > 255)
            break;

        length += step;
    }

    std::memcpy (field, name, static_cast<std::size_t> (length));
    field[length] = 0;
}

//==============================================================================
DvNda::DvNda() = default;
DvNda::~DvNda() = default;

bool DvNda::init (DvContext* c, const char* n, void* v, std::int32_t num)
{
    DvBase::init();
    context = c;
    dvCopyEntryName (name, n);
    value = v;
    number = num;
    return true;
}

void DvNda::release()
{
    // Unregistering happens only when this release is the last hold, and before DvBase::release,
    // while the entry still exists.
    if (getRefCount() == 1 && context != nullptr)
        context->unregisterNamedData (this, false);

    DvBase::release();
}

const char* DvNda::getName() const
{
    return name;
}

bool DvNda::reservedOperation()
{
    dvAssert (false);
    return false;
}

void* DvNda::reservedValue()
{
    dvAssert (false);
    return nullptr;
}
