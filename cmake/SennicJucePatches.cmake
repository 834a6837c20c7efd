# Compiles juce_gui_basics from a patched copy of Debian's module source.
#
# The copy is made in the build tree (never in /usr/share/juce) and every
# cmake/patches/juce_gui_basics-*.patch is applied to it with `patch -p1`; the
# module's target then compiles the copy, and its folder comes first on the include
# path, so that every target sees one version of the module. The copy is made again
# only when the patches or the module's folder change.
#
# juce_gui_basics-text-editor.patch (TextEditor):
#  - paints the selection of the lines in the clip only: it built the rectangles of
#    the whole selection on every paint, which costs the square of its length;
#  - breaks a word wider than a line by measuring only what can fill the line: it
#    laid out the whole rest of the word for every line, and copied it, which costs
#    the square of the word's length;
#  - a copy of its layout iterator made inside such a word keeps a part of its own.
#
# juce_gui_basics-x11-clipboard.patch (X11 clipboard reading, applied after the one above):
#  - reads a text offered by another program whole, in pieces: it read at most
#    400,000 bytes of it and dropped the rest;
#  - takes a text handed over in parts (INCR, as xclip and most programs hand over
#    large texts): it took nothing of it;
#  - checks the bytes before they become a String: valid UTF-8 is taken as it is, each
#    byte that starts no legal sequence (cut off, overlong, a surrogate, above U+10FFFF)
#    becomes U+FFFD, a STRING answer is read as Latin-1, and a NUL ends the text. JUCE
#    handed the bytes to String::fromUTF8, which trusts them and read past their end;
#  - waits on the other program 2.5 s at most for the whole read (every target and
#    selection tried, every part), polling the X connection rather than sleeping, then
#    gives up and sets juce_clipboardReadTimedOut so that the program can say so
#    (app/searchableTextEditor.cpp). A time-out ends the read; a refusal moves on to
#    the next target (UTF8_STRING, STRING) and selection (CLIPBOARD, PRIMARY);
#  - takes only the SelectionNotify that answers the request (requestor, selection,
#    target, property), and asks for a property of a new name after a request it gave
#    up, so that an owner still writing to the old one cannot write into the next;
#  - gives up a text of more than 16 MB (at once when a transfer in parts announces
#    more), and sets juce_clipboardTextWasTooLarge so that the program can say so.

function (sennic_patch_juce_gui_basics)
    get_target_property (module_parent juce_gui_basics INTERFACE_JUCE_MODULE_PATH)
    file (GLOB patches CONFIGURE_DEPENDS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/patches/juce_gui_basics-*.patch")
    list (SORT patches)

    set (patched_parent "${CMAKE_BINARY_DIR}/juce-patched")
    set (stamp_file "${patched_parent}/juce_gui_basics.stamp")

    set (stamp "${module_parent}")
    foreach (patch_file IN LISTS patches)
        file (SHA256 "${patch_file}" patch_hash)
        string (APPEND stamp "\n${patch_file} ${patch_hash}")
    endforeach()

    set (old_stamp "")
    if (EXISTS "${stamp_file}")
        file (READ "${stamp_file}" old_stamp)
    endif()

    if (NOT old_stamp STREQUAL stamp OR NOT EXISTS "${patched_parent}/juce_gui_basics/juce_gui_basics.cpp")
        find_program (SENNIC_PATCH_PROGRAM patch REQUIRED)
        file (REMOVE_RECURSE "${patched_parent}/juce_gui_basics")
        file (REMOVE "${stamp_file}")
        file (COPY "${module_parent}/juce_gui_basics" DESTINATION "${patched_parent}")

        foreach (patch_file IN LISTS patches)
            execute_process (COMMAND "${SENNIC_PATCH_PROGRAM}" -p1 --forward --batch --silent -i "${patch_file}"
                             WORKING_DIRECTORY "${patched_parent}"
                             RESULT_VARIABLE patch_result)
            if (NOT patch_result EQUAL 0)
                message (FATAL_ERROR "The JUCE patch ${patch_file} does not apply to ${module_parent}/juce_gui_basics")
            endif()
        endforeach()

        file (WRITE "${stamp_file}" "${stamp}")
    endif()

    get_target_property (sources juce_gui_basics INTERFACE_SOURCES)
    list (TRANSFORM sources REPLACE "^${module_parent}/juce_gui_basics/" "${patched_parent}/juce_gui_basics/")
    set_property (TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES "${sources}")

    target_include_directories (sennic_juce BEFORE PRIVATE "${patched_parent}")
endfunction()
