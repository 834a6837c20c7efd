# Builds the JUCE modules once, into one static library that every target shares.
# Runtime-and-engine-only builds (SENNIC_BUILD_APP=OFF: sanitizers, fuzzing) compile
# juce_core alone; the application adds the windowing modules.

add_library (sennic_juce STATIC)

set (sennic_juce_modules juce::juce_core)

if (SENNIC_BUILD_APP)
    list (APPEND sennic_juce_modules
          juce::juce_events
          juce::juce_data_structures
          juce::juce_graphics
          juce::juce_gui_basics
          juce::juce_gui_extra)
endif()

target_link_libraries (sennic_juce
    PRIVATE
        ${sennic_juce_modules}
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions (sennic_juce
    PUBLIC
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_REPORT_APP_USAGE=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    INTERFACE
        $<TARGET_PROPERTY:sennic_juce,COMPILE_DEFINITIONS>)

target_include_directories (sennic_juce
    INTERFACE
        $<TARGET_PROPERTY:sennic_juce,INCLUDE_DIRECTORIES>)

set_target_properties (sennic_juce PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

# juce_core, and the application's juce_events and juce_gui_basics, are compiled from patched copies
# (see the file).
include (${CMAKE_CURRENT_LIST_DIR}/SennicJucePatches.cmake)

if (SENNIC_BUILD_APP)
    sennic_patch_juce_modules (juce_core juce_events juce_gui_basics)

    # The X11 clipboard's copy reads the bytes of another program's text and hands them
    # over as runtime/ClipboardBytes.h says, which it shares with the program; the runtime
    # makes the text of them (dvClipboardText), for JUCE's getTextFromClipboard too. (The
    # two libraries need each other: whoever links one links the other after it.)
    target_include_directories (sennic_juce PRIVATE ${PROJECT_SOURCE_DIR}/runtime)
    target_link_libraries (sennic_juce INTERFACE $<LINK_ONLY:sennic_runtime>)
else()
    sennic_patch_juce_modules (juce_core)
endif()

# Debian's JUCE uses the system's libcurl (the version check), libpng and libjpeg
# in place of the copies it strips; whoever links sennic_juce links them after it.
if (CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_libraries (sennic_juce PUBLIC juce::pkgconfig_JUCE_CURL_LINUX_DEPS)
    if (SENNIC_BUILD_APP)
        target_link_libraries (sennic_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
endif()

# The Windows cross-build links static zlib, libpng and libjpeg of its own instead
# (scripts/build-windows.sh builds them; cmake/mingw-w64-x86_64.cmake finds them).
if (MINGW)
    find_package (ZLIB REQUIRED)
    target_link_libraries (sennic_juce PUBLIC ZLIB::ZLIB)
    if (SENNIC_BUILD_APP)
        find_package (PNG REQUIRED)
        find_package (JPEG REQUIRED)
        target_link_libraries (sennic_juce PUBLIC PNG::PNG JPEG::JPEG)
    endif()
endif()

