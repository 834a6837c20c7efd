// Fuzzes the checks that outside bytes pass before they become a juce::String: every
// result is proper Unicode, proper input passes unchanged, making a text proper twice
// changes nothing more, and no function reads beyond the bytes it is given (they lie in
// a heap block of exactly their size, without a terminator). A file's bytes read as a
// text that is proper, whole unless a NUL cut it, and read back the same when written as
// UTF-8.

#include "FuzzSupport.h"

#include "DvStringJuce.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto exact = std::make_unique<char[]> (size > 0 ? size : 1);
    std::memcpy (exact.get(), data, size);
    const char* bytes = exact.get();

    const bool proper = dvIsProperUtf8 (bytes, size);
    const bool whole = dvIsWholeUtf8Text (bytes, size);
    FUZZ_CHECK (whole || ! proper);

    const auto made = dvProperUtf8 (bytes, size);
    FUZZ_CHECK (dvIsProperUtf8 (made.data(), made.size()));
    FUZZ_CHECK (made.find ('\0') == std::string::npos);
    FUZZ_CHECK (dvProperUtf8 (made.data(), made.size()) == made);
    FUZZ_CHECK (! proper || made == std::string (bytes, size));

    // Nothing lost: only pairs of encoded halves were joined, and those each shrink
    // from six bytes to four.
    if (whole)
        FUZZ_CHECK (made.size() <= size && (size - made.size()) % 2 == 0);

    const auto text = dvJuceStringFromUtf8 (bytes, size);
    FUZZ_CHECK (std::string (text.toRawUTF8()) == made);
    FUZZ_CHECK (dvIsProperUnicode (text));
    FUZZ_CHECK (dvProperUnicode (text) == text);

    const auto file = dvReadTextFileData (bytes, size);
    const auto& fileText = file.text;
    FUZZ_CHECK (dvIsProperUnicode (fileText));
    FUZZ_CHECK (dvTextFromFileData (bytes, size) == fileText);

    // Bytes in no known encoding give no text.
    if (! file.recognised)
        FUZZ_CHECK (fileText.isEmpty());

    // Only a NUL character cuts a file's text short.
    if (std::memchr (bytes, 0, size) == nullptr)
        FUZZ_CHECK (file.whole);

    // A file that is UTF-8 throughout reads as it is, a UTF-8 byte order mark aside,
    // unless it holds control bytes that no text holds (UTF-16 of some scripts, or no text).
    const bool utf8Mark = size >= 3 && std::memcmp (bytes, "\xEF\xBB\xBF", 3) == 0;
    const bool controls = std::any_of (bytes, bytes + size, [] (char c)
    {
        return (unsigned char) c < 0x20 && c != '\t' && c != '\n' && c != 0x0B && c != '\f' && c != '\r'
                 && c != 0x1A && c != 0x1B;
    });

    if (proper && ! utf8Mark && ! controls)
        FUZZ_CHECK (std::string (fileText.toRawUTF8()) == std::string (bytes, size));

    // What a file reads as, written as UTF-8, reads back the same, whatever it was
    // decoded from (unless it starts with what is read as a byte order mark).
    const std::string written (fileText.toRawUTF8());

    if (written.compare (0, 3, "\xEF\xBB\xBF") != 0)
    {
        const auto again = dvReadTextFileData (written.data(), written.size());
        FUZZ_CHECK (again.whole && again.text == fileText);
    }

    const auto stored = juceStringToDvString (fileText);
    FUZZ_CHECK (std::strcmp (stored.getCString(), fileText.toRawUTF8()) == 0);
    return 0;
}
