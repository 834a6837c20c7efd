// Fuzzes the runtime's text layer with arbitrary bytes: the UTF-8 walks, DvString's
// searching, trimming, cutting and replacing, and DvStringArray's tokeniser.
// Every text lives in a heap block of exactly its size plus the terminator, so a walk
// that steps past the terminator or a range is caught by AddressSanitizer.

#include "FuzzSupport.h"

#include "DvString.h"
#include "DvStringArray.h"
#include "DvUtf8.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>

namespace
{
    // Runs the UTF-8 helpers over the text and checks that each pointer, count or length they
    // return stays inside the text. Calls with no check only need to return without crashing or
    // reading out of bounds.
    void fuzzUtf8Walks (const ExactText& t, FuzzedDataProvider& fdp)
    {
        const char* s = t.get();
        const int len = t.size();
        // textLen stops at the first NUL byte, so it can be smaller than len, the whole buffer.
        // The C-string helpers are held to textLen, and the range search further down is held to
        // len.
        const int textLen = dvStrlen (s);

        FUZZ_CHECK (dvUtf8Length (s) <= textLen);
        // The bound admits s + textLen itself, so for an empty text the only accepted answer is s.
        FUZZ_CHECK (dvUtf8LastChar (s) >= s && dvUtf8LastChar (s) <= s + textLen);

        const char c = (char) fdp.ConsumeIntegral<unsigned char>();
        // No byte before textLen is 0, so this check also requires a search for byte 0 to return
        // null. The last-character check below also admits the terminator position.
        if (auto* p = dvUtf8FindChar (s, c))
            FUZZ_CHECK (p >= s && p < s + textLen && *p == c);
        if (auto* p = dvUtf8FindLastChar (s, c))
            FUZZ_CHECK (p >= s && p <= s + textLen && *p == c);

        // Decode every character start, as the string code walks.
        for (const char* p = s; *p != 0;)
        {
            std::uint32_t cp = 0;
            int n = -1;
            // Only a result of 0 is re-encoded. dvUtf8Encode returns the end of what it wrote, so
            // the difference from out must equal the n bytes that decoding consumed.
            const int r = dvUtf8Decode (p, &cp, &n);
            FUZZ_CHECK (r == 0 || r == 1 || r == 3);
            if (r == 0)
            {
                char out[4];
                FUZZ_CHECK (dvUtf8Encode (cp, out) - out == n);
                FUZZ_CHECK (std::memcmp (out, p, (size_t) n) == 0);
            }
            // The step must be at least 1, so the loop always moves and ends on the terminator. It
            // must also never cross the terminator, even on broken sequences.
            const int step = dvUtf8StepLength (p);
            FUZZ_CHECK (step >= 1 && p + step <= s + textLen);
            p += step;
        }

        // Range searches over any part of the buffer, NUL bytes inside included.
        const int n = fdp.ConsumeIntegralInRange<int> (0, len);
        // n may reach past an interior NUL, so dvUtf8Find is treated as a length-bounded search
        // over raw bytes. The needle can be empty and holds at most 8 bytes.
        const std::string needle = fdp.ConsumeRandomLengthString (8);
        if (auto* p = dvUtf8Find (s, n, needle.data(), (int) needle.size()))
            FUZZ_CHECK (p >= s && p + needle.size() <= s + n);

        const ExactText other (fdp.ConsumeRandomLengthString (16));
        dvUtf8Stristr (s, other.get());
        dvUtf8Strnicmp (s, other.get(), fdp.ConsumeIntegralInRange<int> (0, 64));
        dvUtf8Strncmp (s, other.get(), fdp.ConsumeIntegralInRange<int> (0, 64));
        FUZZ_CHECK (dvUtf8CountChars (s, fdp.ConsumeIntegralInRange<int> (0, textLen)) <= textLen);
        // chars goes up to textLen + 2, more characters than the text can hold. Both calls below
        // must therefore stop at the terminator rather than run past it.
        const int chars = fdp.ConsumeIntegralInRange<int> (0, textLen + 2);
        FUZZ_CHECK (dvUtf8ByteLength (s, chars) <= textLen);
        FUZZ_CHECK (dvUtf8Advance (s, chars) <= s + textLen);
        dvAtol (s);
        dvStricmp (s, other.get());
        dvStrnicmp (s, other.get(), fdp.ConsumeIntegralInRange<int> (0, 64));
    }

    void fuzzDvString (const ExactText& t, FuzzedDataProvider& fdp)
    {
        // The length is given explicitly, so bytes after an interior NUL may be kept. The byte
        // length may still come out shorter than t.size(), and strlen of the C string may be
        // shorter than the byte length.
        DvString s (t.get(), t.size());
        FUZZ_CHECK (s.getByteLength() >= 0 && s.getByteLength() <= t.size());
        FUZZ_CHECK ((int) std::strlen (s.getCString()) <= s.getByteLength());

        const int chars = s.length();
        // The index runs from one before the first character to one past the last.
        s.getCharAt (fdp.ConsumeIntegralInRange<int> (-1, chars + 1));

        const DvString trimmed = s.trimmed();
        FUZZ_CHECK (trimmed.getByteLength() <= s.getByteLength());

        // Start and end are drawn independently, each up to two past the byte length. They may
        // therefore come in either order or lie out of range, and the result must still be no
        // longer than s.
        const DvString part = s.substring (fdp.ConsumeIntegralInRange<int> (0, s.getByteLength() + 2),
                                           fdp.ConsumeIntegralInRange<int> (0, s.getByteLength() + 2));
        FUZZ_CHECK (part.getByteLength() <= s.getByteLength());

        const std::string find = fdp.ConsumeRandomLengthString (4);
        const std::string replacement = fdp.ConsumeRandomLengthString (6);
        s.indexOf (find.c_str());
        DvString replaced (s);
        replaced.replaceAll (find.c_str(), replacement.c_str());
        FUZZ_CHECK ((int) std::strlen (replaced.getCString()) <= replaced.getByteLength());
        // The arguments are swapped here, so the replacement text is searched for and the found
        // text put back, ignoring case.
        replaced.replaceAllIgnoreCase (replacement.c_str(), find.c_str());
        replaced.length();

        DvString changed (s);
        changed.replaceChar ((char) fdp.ConsumeIntegral<unsigned char>(), (char) fdp.ConsumeIntegral<unsigned char>());
        changed.length();
        changed.toUpperCase();
        changed.toLowerCase();
        changed.equalsIgnoreCase (s);
        // Any 32-bit value reaches appendChar, including values past the Unicode range and values
        // that turn negative in the cast to int.
        changed.appendChar ((int) fdp.ConsumeIntegral<std::uint32_t>());
        changed += s;
        changed.length();
    }

    void fuzzTokens (const ExactText& t, FuzzedDataProvider& fdp)
    {
        const DvString text (t.get(), t.size());
        // Building from c_str() stops at the first NUL, so separators may be shorter than the
        // bytes drawn for them.
        const DvString separators (fdp.ConsumeRandomLengthString (12).c_str());

        DvStringArray words;
        // The returned count must equal the array's size, and no token may be empty.
        const int n = words.addTokens (text, separators);
        FUZZ_CHECK (n == words.size());
        for (int i = 0; i < n; ++i)
            FUZZ_CHECK (words.get (i).isNotEmpty());
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp (data, size);
    // Up to the first 64 bytes become parameters, and everything after them is the text, so text
    // bytes are never read back as parameters.
    const std::string head = fdp.ConsumeBytesAsString (fdp.ConsumeIntegralInRange<size_t> (0, 64));
    const ExactText text (fdp.ConsumeRemainingBytesAsString());

    // All three functions draw their parameters in turn from this one provider. Once head runs
    // out, the provider hands back its defaults: the low end of each range and empty strings.
    FuzzedDataProvider params (reinterpret_cast<const std::uint8_t*> (head.data()), head.size());
    fuzzUtf8Walks (text, params);
    fuzzDvString (text, params);
    fuzzTokens (text, params);
    return 0;
}
