// Fuzzes the cut-up generator: arbitrary ideas, grid shapes (line rules, including
// counts outside the grid), locked cells, loaded cut-up texts and generator states.

#include "FuzzSupport.h"

#include "Sennic.h"
#include "WordMap.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>

namespace
{
    void checkResult (Sennic& engine, char* result)
    {
        if (result == nullptr)
            return;

        // The text must end inside the buffer, with lines that end in "," or "."
        // followed by a line feed.
        const void* end = std::memchr (result, 0, Sennic::resultBufferSize);
        FUZZ_CHECK (end != nullptr);
        const size_t length = (size_t) (static_cast<const char*> (end) - result);
        if (length > 0)
        {
            FUZZ_CHECK (result[length - 1] == '\n');
            FUZZ_CHECK (length >= 2 && result[length - 2] == '.');
        }
        FUZZ_CHECK (engine.grid.getLineCount() >= 0 && engine.grid.getLineCount() <= WordMap::maxLines);
        std::free (result);
    }

    void shapeGrid (WordMap& grid, FuzzedDataProvider& fdp)
    {
        const int steps = fdp.ConsumeIntegralInRange<int> (0, 24);
        for (int s = 0; s < steps; ++s)
        {
            switch (fdp.ConsumeIntegralInRange<int> (0, 4))
            {
                case 0: grid.setLineCount (fdp.ConsumeIntegralInRange<int> (-2, 60)); break;
                case 1: grid.setWordCount (fdp.ConsumeIntegralInRange<int> (-2, 60), fdp.ConsumeIntegralInRange<int> (-2, 30)); break;
                case 2: grid.getCell (fdp.ConsumeIntegralInRange<int> (-1, 50), fdp.ConsumeIntegralInRange<int> (-1, 20))->locked = fdp.ConsumeIntegralInRange<int> (0, 2); break;
                case 3: grid.setAllLocked (fdp.ConsumeIntegralInRange<int> (0, 1)); break;
                default: grid.setText (DvString (fdp.ConsumeRandomLengthString (2000).c_str())); break;
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp (data, size);

    Sennic engine;
    engine.generator.setSeed (fdp.ConsumeIntegral<std::uint32_t>());
    shapeGrid (engine.grid, fdp);

    const DvString idea1 (fdp.ConsumeRandomLengthString (8000).c_str());
    const DvString idea2 (fdp.ConsumeRandomLengthString (8000).c_str());
    const DvString idea3 (fdp.ConsumeRemainingBytesAsString().c_str());

    checkResult (engine, engine.createCutUp (idea1, idea2, idea3));

    // The next cut-up starts from the grid the last one left, locks included.
    engine.grid.setAllLocked (1);
    checkResult (engine, engine.createCutUp (idea3, idea1, idea2));
    return 0;
}
