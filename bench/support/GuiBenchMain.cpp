// The main of the benchmarks that drive real JUCE components: JUCE's windowing lives
// for the whole run, and the program counts as a standalone JUCE application, as
// Sennic does (JUCE then installs its X error handlers, which a window on a bare X
// server needs). Run these benchmarks under a private X server:
//
//     scripts/with-xvfb.sh build/bench/bench_AppCutUpPaneBench

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    juce::JUCEApplicationBase* noApplication()
    {
        return nullptr;
    }
}

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = &noApplication;
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
