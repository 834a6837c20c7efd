# Runs the core of cmake/SennicJucePatches.cmake once, as the configure step would, for
# JucePatchesTest.cmake. Lists come separated by "|".
#
#   cmake -DSENNIC_SOURCE_DIR=... -DMODULE_PARENT=... -DJUCE_VERSION=... -DDESTINATION=...
#         -DPATCHES=a.patch|b.patch [-DSOURCES=x.cpp|y.cpp] -P run-juce-patches.cmake
#
# Prints "swapped: <sources>" when SOURCES is given and the swap succeeded.
cmake_minimum_required (VERSION 3.22)

include ("${SENNIC_SOURCE_DIR}/cmake/SennicJucePatches.cmake")

string (REPLACE "|" ";" patches "${PATCHES}")

sennic_make_patched_juce_module (
    MODULE_PARENT "${MODULE_PARENT}"
    JUCE_VERSION "${JUCE_VERSION}"
    DESTINATION "${DESTINATION}"
    PATCHES ${patches}
    DEPENDS_VAR depends)

message ("depends: ${depends}")

if (DEFINED SOURCES)
    string (REPLACE "|" ";" sources "${SOURCES}")
    sennic_swap_juce_module_sources (swapped
        FROM "${MODULE_PARENT}/juce_gui_basics"
        TO "${DESTINATION}/juce_gui_basics"
        SOURCES ${sources})
    message ("swapped: ${swapped}")
endif()
