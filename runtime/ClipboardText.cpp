/*
 * Refuses null or empty text, then hands the bytes without their terminating NUL to the platform
 * clipboard.
 */
#include "ClipboardText.h"

#include "DvUtf8.h"
#include "platform/Clipboard.h"

std::int32_t dvSetClipboardText (const char* text)
{
    if (text == nullptr)
        return -1;

    const int numBytes = dvStrlen (text);

    if (numBytes < 1)
        return -1;

    return dvplatform::setClipboardText (text, static_cast<std::size_t> (numBytes)) == 0 ? 0 : -1;
}
