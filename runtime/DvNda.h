#pragma once

#include "DvBase.h"

#include <cstdint>

class DvContext;

//==============================================================================
/**
    A named data entry of the application context's registry: a name of at most
    255 bytes, a value (a pointer, not owned) and a number.

    Made and registered by DvContext::createNamedData. The release that ends an
    entry first takes it out of its context's registry.
*/
class DvNda  : public DvBase
{
public:
    /** An entry with an empty name, a null value and the number 0. */
    DvNda();
    ~DvNda() override;

    using DvBase::init;

    /** Sets the count to 1 and takes the context, name (cut to 255 bytes at a
        character start), value and number; answers true. */
    virtual bool init (DvContext* context, const char* name, void* value, std::int32_t number);

    /** Takes the entry out of its context's registry when this release ends it. */
    void release() override;

    /** The entry's name. */
    const char* getName() const override;

    /** Not supported: answers false. */
    virtual bool reservedOperation();

    /** Not supported: answers null. */
    virtual void* reservedValue();

    /** The entry's value. */
    void* getValue() const noexcept          { return value; }

    /** The entry's number. */
    std::int32_t getNumber() const noexcept  { return number; }

private:
    DvContext* context = nullptr;
    char name[256] = {};
    void* value = nullptr;
    std::int32_t number = 0;

    DvNda (const DvNda&) = delete;
    DvNda& operator= (const DvNda&) = delete;
};

/** Copies at most 255 bytes of a name into a 256-byte field, never cutting a
    character in two; null gives an empty name. */
void dvCopyEntryName (char (&field)[256], const char* name);
