// Fuzzes the checks that outside bytes pass before they become a juce::String: every
// result is proper Unicode, proper input passes unchanged, making a text proper twice
// changes nothing more, and no function reads beyond the bytes it is given (they lie in
// a heap block of exactly their size, without a terminator).

#include "FuzzSupport.h"

#include "DvStringJuce.h"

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

    const auto fileText = dvTextFromFileData (bytes, size);
    FUZZ_CHECK (dvIsProperUnicode (fileText));

    const auto stored = juceStringToDvString (fileText);
    FUZZ_CHECK (std::strcmp (stored.getCString(), fileText.toRawUTF8()) == 0);
    return 0;
}
