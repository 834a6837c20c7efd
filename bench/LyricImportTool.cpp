/*
    A small driver for measuring an import from the outside (time, peak memory with
    /usr/bin/time -v):

        lyric_import_tool write FILE BYTES [SEED]   writes generated lyrics
        lyric_import_tool read FILE                 only reads the file into a DvString
        lyric_import_tool import FILE [REPEAT]      reads it and loads it as verses

    import prints the number of verses, the whole text's length and a hash of the whole
    text and every verse text, so two builds can be compared byte for byte.
*/

#include "LyricLoader.h"
#include "LyricText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    bool readFile (const char* path, DvString& result)
    {
        std::FILE* f = std::fopen (path, "rb");

        if (f == nullptr)
            return false;

        std::string bytes;
        char block[1 << 16];

        for (;;)
        {
            const auto n = std::fread (block, 1, sizeof (block), f);

            if (n == 0)
                break;

            bytes.append (block, n);
        }

        std::fclose (f);
        result = DvString (bytes.data(), static_cast<int> (bytes.size()));
        return true;
    }

    void hashBytes (unsigned long long& h, const DvString& s)
    {
        const auto* p = s.getCString();

        for (int i = 0; i < s.getByteLength(); ++i)
        {
            h ^= static_cast<unsigned char> (p[i]);
            h *= 1099511628211ull;
        }

        h ^= 0xFF;
        h *= 1099511628211ull;
    }
}

int main (int argc, char** argv)
{
    if (argc >= 4 && std::string (argv[1]) == "write")
    {
        const auto seed = argc >= 5 ? static_cast<unsigned> (std::atoi (argv[4])) : 7u;
        const auto text = makeLyricText (static_cast<size_t> (std::atoll (argv[3])), seed);
        std::FILE* f = std::fopen (argv[2], "wb");

        if (f == nullptr || std::fwrite (text.data(), 1, text.size(), f) != text.size())
            return 1;

        std::fclose (f);
        return 0;
    }

    if (argc >= 3 && std::string (argv[1]) == "read")
    {
        DvString text;

        if (! readFile (argv[2], text))
            return 1;

        std::printf ("%d bytes\n", text.getByteLength());
        return 0;
    }

    if (argc >= 3 && std::string (argv[1]) == "import")
    {
        DvString text;

        if (! readFile (argv[2], text))
            return 1;

        const auto repeat = argc >= 4 ? std::atoi (argv[3]) : 1;
        LyricLoader loader;
        const auto start = std::chrono::steady_clock::now();

        for (int i = 0; i < repeat; ++i)
            loader.load (text, false);

        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        unsigned long long h = 1469598103934665603ull;
        hashBytes (h, loader.getWholeText());

        for (int i = 0; i < loader.getNumVerses(); ++i)
            hashBytes (h, loader.getVerseText (i));

        std::printf ("%d bytes, %d verses, whole %d bytes, hash %016llx, %.1f ms a load\n",
                     text.getByteLength(), loader.getNumVerses(), loader.getWholeText().getByteLength(),
                     h, seconds * 1000.0 / repeat);
        return 0;
    }

    std::fprintf (stderr, "usage: lyric_import_tool write FILE BYTES [SEED] | read FILE | import FILE [REPEAT]\n");
    return 2;
}
