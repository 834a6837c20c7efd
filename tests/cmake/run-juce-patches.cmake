# Runs the core of cmake/SennicJucePatches.cmake once, as the configure step would, for
# JucePatchesTest.cmake. Lists come separated by "|".
#
#   cmake -DSENNIC_SOURCE_DIR=... -DMODULE_PARENT=... [-DMODULE=juce_core] -DJUCE_VERSION=...
#         -DDESTINATION=... -DPATCHES=a.patch|b.patch [-DSOURCES=x.cpp|y.cpp] -P run-juce-patches.cmake
#
# MODULE is juce_gui_basics unless told.
#
# Prints "swapped: <sources>" when SOURCES is given and the swap succeeded.
cmake_minimum_required (VERSION 3.22)

include ("${SENNIC_SOURCE_DIR}/cmake/SennicJucePatches.cmake")

string (REPLACE "|" ";" patches "${PATCHES}")

if (NOT DEFINED MODULE)
    set (MODULE juce_gui_basics)
endif()

sennic_make_patched_juce_module (
    MODULE_PARENT "${MODULE_PARENT}"
    MODULE "${MODULE}"
    JUCE_VERSION "${JUCE_VERSION}"
    DESTINATION "${DESTINATION}"
    PATCHES ${patches}
    DEPENDS_VAR depends)

message ("depends: ${depends}")

if (DEFINED SOURCES)
    string (REPLACE "|" ";" sources "${SOURCES}")
    sennic_swap_juce_module_sources (swapped
        FROM "${MODULE_PARENT}/${MODULE}"
        TO "${DESTINATION}/${MODULE}"
        SOURCES ${sources})
    message ("swapped: ${swapped}")
endif()
