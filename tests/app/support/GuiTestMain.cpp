#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "Sanitizers.h"

#if SENNIC_ADDRESS_SANITIZER
 #include <dlfcn.h>
#endif

namespace
{
    /** One JUCE GUI initialiser (message manager, desktop) for the whole test program. */
    class JuceGuiEnvironment  : public ::testing::Environment
    {
    public:
        void SetUp() override      { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override   { initialiser.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };
}

int main (int argc, char** argv)
{
   #if SENNIC_ADDRESS_SANITIZER
    // JUCE loads libX11 at run time and unloads it as the program ends, before
    // LeakSanitizer looks: the memory that libX11's own globals hold (its locale and
    // keyboard tables) would then count as lost. Kept loaded, it counts as held.
    ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NODELETE);
   #endif

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceGuiEnvironment());
    return RUN_ALL_TESTS();
}
