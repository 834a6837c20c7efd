# Compiles JUCE modules (juce_core always, juce_gui_basics with the application) from
# patched copies of Debian's module sources.
#
# The copy of a module is made in the build tree (never in /usr/share/juce) and every
# cmake/patches/<module>-*.patch is applied to it, in the order of their names, with
# `patch -p1 --fuzz=0`: a hunk whose context lines differ from the module's in any way
# stops the configure step with an error that names the patch, the file and the hunk.
# The patches were made for one JUCE version (sennic_juce_patches_made_for); any other
# version is refused. The module's target then compiles the copy (its sources are
# swapped by a plain comparison of their paths' beginning, and the swap is checked),
# and the copies' folder comes first on the include path, so that every target sees
# one version of each module.
#
# A copy is made again when its stamp changes: the stamp holds the JUCE version, the
# module's folder, the hashes of the patches, of the original files they touch and of
# the whole original module. The patches and the files they touch are configure
# dependencies, so that editing a patch makes the next build configure again.
#
# The core (sennic_make_patched_juce_module, sennic_swap_juce_module_sources) needs no
# project: tests/cmake/ calls it in script mode (cmake -P) on copies of the modules.
#
# juce_core-utf8-names.patch (the directory iterator of Linux and the BSDs):
#  - leaves out every name in a folder that is not UTF-8 (a Latin-1 one, say), checked
#    on the bytes readdir gives and never past their NUL: JUCE made a String of each
#    name as if it were UTF-8, and String's walks (wildcard matching among them) read
#    past the end of a sequence cut short, and of the String's memory. So no listing
#    (File::findChildFiles, RangedDirectoryIterator, the file chooser's list) shows
#    such a name; the other names are listed as before. Windows' iterator, which reads
#    UTF-16 names, is untouched (the copy is patched there too, and unused).
#
# juce_gui_basics-text-editor.patch (TextEditor):
#  - paints the selection of the lines in the clip only: it built the rectangles of
#    the whole selection on every paint, which costs the square of its length;
#  - breaks a word wider than a line by measuring only what can fill the line: it
#    laid out the whole rest of the word for every line, and copied it, which costs
#    the square of the word's length;
#  - a copy of its layout iterator made inside such a word keeps a part of its own;
#  - counts a word's characters in full where atoms are made, split and merged: it cut
#    them to 16 bits, so editing a word of more than 65,535 characters lost text.
#
# juce_gui_basics-x11-clipboard.patch (X11 clipboard reading, applied after the one above):
#  - reads the bytes of a text offered by another program and decodes nothing:
#    juce_readClipboardBytes() hands them over as they came, with their kind (UTF8_STRING
#    or STRING) and why there are none, as runtime/ClipboardBytes.h says, which it shares
#    with the program (the reasons and the 16 MB limit are written there once). The
#    runtime makes the text of them (dvClipboardText), by the rule it reads text files by
#    (dvReadTextFileData): UTF-8 as a file marked UTF-8, each byte that starts no
#    sequence its Windows-1252 character, STRING as Windows-1252, a NUL ending the text;
#    JUCE's getTextFromClipboard gives that text too. JUCE handed the bytes to
#    String::fromUTF8, which trusts them and read past their end (sennic_juce and
#    sennic_runtime link each other for this);
#  - reads a text whole, in pieces: it read at most 400,000 bytes of it and dropped the
#    rest;
#  - takes a text handed over in parts (INCR, as xclip and most programs hand over
#    large texts): it took nothing of it;
#  - asks each selection (CLIPBOARD, then PRIMARY when it holds no text) for UTF8_STRING,
#    STRING and then TEXT (answered as UTF8_STRING or STRING): it never asked for TEXT, so
#    an owner offering only that gave nothing; an owner whose answers are all of another
#    type (COMPOUND_TEXT ...) or of items of 16 or 32 bits ends the read with a reason;
#  - waits on the other program 2.5 s at most for the whole read (every target and
#    selection tried, every part), polling the X connection rather than sleeping; a
#    refusal moves on to the next target and selection;
#  - while it waits, takes every event off Xlib's queue once, as it comes, and checks the
#    deadline as it goes: the answer and property notices of its request are kept for it,
#    the message window's other SelectionNotify and PropertyNotify events dropped, and the
#    events of the program's windows put back in their order when the read ends. (Stray
#    events piling up in the queue, walked again by every look-up, held a paste for minutes.);
#  - makes its requests at a server time of the read's and takes only the SelectionNotify
#    that answers the request (requestor, selection, target, time, property), and asks for
#    a property of a new name after a request it gave up, so that an owner still writing
#    to the old one cannot write into the next, nor its late refusal count for the next;
#  - gives up a text of more than 16 MB, but still takes a text in parts to its end,
#    each part deleted unread, within the same 2.5 s, so that its owner finishes and
#    answers other programs again (left waiting, xclip answered no one);
#  - takes a text in parts whole or not at all: a part written before the last was taken,
#    or over a part before it was taken (the last part and the end written at once),
#    breaks it, and its property is deleted so that the owner is not left waiting;
#  - juce_readClipboardBytes is the one read used by every place that takes a paste
#    (app/document/ClipboardRead.cpp), which says why it took nothing.
#
# juce_gui_basics-x11-selection-server.patch (X11 clipboard serving, applied last):
#  - hands the program's own text to other programs whole: in one property up to the X
#    server's request size and in parts (INCR) beyond, one transfer per requestor served
#    from the event loop in the order of its events, a vanished requestor dropped at once
#    and a stalled one after 5 s (JUCE answered nothing for a text of 1,000,000 bytes or
#    more);
#  - makes a transfer in parts only to another program's window, adding to what the
#    program selected there and giving exactly that back afterwards; a request naming
#    the root window or a window of the program's own is refused when it needs parts
#    (selecting input there took the keys and clicks of the program's own window, or
#    the message window's notices of a paste in parts);
#  - answers STRING in Latin-1, refusing a text that does not fit it (JUCE sent UTF-8);
#    the Latin-1 form is made once for each copy, when first asked for, and shared by
#    every request and transfer (each request made one of its own on the message thread:
#    300 requests at once for a 5 MB copy held the window 18 s and took 1.3 GB);
#  - answers TIMESTAMP, the server time the selections were taken at;
#  - lists in TARGETS only what the copy is answered in: STRING when the text fits
#    Latin-1, TIMESTAMP when the copy learnt the server's time;
#  - sets juce_clipboardCopyFailed when the X server did not make the program the
#    clipboard's owner, so that a Cut can keep its text.
#
# juce_gui_basics-zz-file-chooser-escape.patch (FileBrowserComponent, applied after the
# clipboard patches; it touches no file the others touch):
#  - Escape in the file name box cancels the file chooser around the browser (a
#    FileChooserDialogBox), as its Cancel button does. The button takes Escape as a
#    shortcut through the key's state, which a text editor with the focus keeps to
#    itself, so while the name box had the focus (where the chooser puts it, and where
#    it comes back after the overwrite warning) Escape did nothing and the chooser
#    stayed. Return in the name box is unchanged.
#
# juce_gui_basics-zz-focus-gain.patch (ComponentPeer; it touches no file the others
# touch):
#  - a component that has the keyboard focus when its window gets the focus keeps it: a
#    click on a window without the focus (after a box over it went) gives the clicked
#    component the focus at once, and the window system's notice that the window has the
#    focus, coming in afterwards, moved it back to the component that had it before.
#
# juce_gui_basics-zz-queued-events.patch (the X connection's event handling, applied last):
#  - hands the events that wait in Xlib's own queue to the event loop's callback for the X
#    connection, which JUCE called only when the connection had something to read: a
#    request waiting for its reply outside that callback (a paint, a look at a window or a
#    property, the clipboard's own requests) or a flush read the events that came
#    meanwhile into the queue, where they waited for some other event. A program asking
#    for the clipboard sends nothing more, so its request waited for ever (xclip -o hung;
#    the next xclip, given the same window id, took the answer meant for the dead one),
#    and a key or a click waited for the next move of the mouse. A timer on the message
#    thread looks into the queue every 10 ms without reading the connection or flushing
#    (XEventsQueued with QueuedAlready) and has the callback take what waits there, in
#    its order.

# The JUCE version the patches were made for.
set (sennic_juce_patches_made_for "7.0.5")

set (sennic_juce_patches_dir "${CMAKE_CURRENT_LIST_DIR}/patches")

#==============================================================================
# sennic_juce_patched_files (<out-var> <patch-file>...)
# The files that patches touch, relative to the folder they are applied in (-p1: the
# first part of each path, "a/" or "b/", dropped), in the order they appear.
function (sennic_juce_patched_files out_var)
    set (result "")

    foreach (patch_file IN LISTS ARGN)
        file (STRINGS "${patch_file}" lines REGEX "^(---|\\+\\+\\+) ")
        set (after_old_name FALSE)

        foreach (line IN LISTS lines)
            if (line MATCHES "^--- ")
                set (after_old_name TRUE)
                continue()
            endif()

            # A "+++ " line counts only right after a "--- " line: an added line of
            # code could start the same way.
            if (after_old_name AND line MATCHES "^\\+\\+\\+ ([^\t]+)")
                string (STRIP "${CMAKE_MATCH_1}" path)
                string (FIND "${path}" "/" slash)

                if (slash LESS 0)
                    message (FATAL_ERROR "The JUCE patch ${patch_file} names a file without a folder (${path}): it must be made for patch -p1")
                endif()

                math (EXPR slash "${slash} + 1")
                string (SUBSTRING "${path}" ${slash} -1 path)
                list (APPEND result "${path}")
            endif()

            set (after_old_name FALSE)
        endforeach()
    endforeach()

    list (REMOVE_DUPLICATES result)
    set (${out_var} "${result}" PARENT_SCOPE)
endfunction()

#==============================================================================
# sennic_make_patched_juce_module (
#     MODULE_PARENT <folder that holds the module>
#     MODULE <module name, juce_gui_basics unless told>
#     JUCE_VERSION <the version of JUCE found>
#     DESTINATION <folder for the patched copy>
#     PATCHES <patch files, applied in this order>
#     [DEPENDS_VAR <out-var>])
#
# Makes DESTINATION/<module> a patched copy of MODULE_PARENT/<module>, unless the copy
# there was made from the same JUCE version, module and patches. DEPENDS_VAR receives
# the files whose change must make it again (the patches and the files they touch).
# Stops with a configure error when the version is not the one the patches were made
# for, or when a patch does not apply exactly.
function (sennic_make_patched_juce_module)
    cmake_parse_arguments (PARSE_ARGV 0 arg "" "MODULE_PARENT;MODULE;JUCE_VERSION;DESTINATION;DEPENDS_VAR" "PATCHES")

    if (NOT arg_MODULE)
        set (arg_MODULE juce_gui_basics)
    endif()

    set (module "${arg_MODULE_PARENT}/${arg_MODULE}")
    set (copy "${arg_DESTINATION}/${arg_MODULE}")
    set (stamp_file "${arg_DESTINATION}/${arg_MODULE}.stamp")

    if (NOT arg_JUCE_VERSION)
        message (FATAL_ERROR "The version of JUCE at ${arg_MODULE_PARENT} is unknown; "
                             "Sennic's patches to ${arg_MODULE} (cmake/patches) were made for JUCE ${sennic_juce_patches_made_for}.")
    endif()

    if (NOT arg_JUCE_VERSION VERSION_EQUAL sennic_juce_patches_made_for)
        message (FATAL_ERROR "JUCE ${arg_JUCE_VERSION} was found (${arg_MODULE_PARENT}), but Sennic's patches to "
                             "${arg_MODULE} (cmake/patches) were made for JUCE ${sennic_juce_patches_made_for}. "
                             "Install JUCE ${sennic_juce_patches_made_for} (Debian's juce-modules-source), or make the patches again for ${arg_JUCE_VERSION}.")
    endif()

    if (NOT EXISTS "${module}/${arg_MODULE}.h")
        message (FATAL_ERROR "There is no JUCE module ${arg_MODULE} at ${arg_MODULE_PARENT}.")
    endif()

    # The stamp: what the copy was made from.
    sennic_juce_patched_files (touched ${arg_PATCHES})
    set (stamp "JUCE ${arg_JUCE_VERSION}\nmodule ${module}\n")
    set (depends ${arg_PATCHES})

    foreach (patch_file IN LISTS arg_PATCHES)
        file (SHA256 "${patch_file}" hash)
        string (APPEND stamp "patch ${patch_file} ${hash}\n")
    endforeach()

    foreach (path IN LISTS touched)
        set (original "${arg_MODULE_PARENT}/${path}")

        if (EXISTS "${original}" AND NOT IS_DIRECTORY "${original}")
            file (SHA256 "${original}" hash)
            list (APPEND depends "${original}")
        else()
            set (hash "missing")
        endif()

        string (APPEND stamp "original ${path} ${hash}\n")
    endforeach()

    # Any other file of the module that changed (a new package of the same version)
    # would otherwise keep its old copy.
    file (GLOB_RECURSE module_files LIST_DIRECTORIES FALSE RELATIVE "${module}" "${module}/*")
    list (SORT module_files)
    set (listing "")

    foreach (path IN LISTS module_files)
        file (SHA256 "${module}/${path}" hash)
        string (APPEND listing "${path} ${hash}\n")
    endforeach()

    string (SHA256 module_hash "${listing}")
    string (APPEND stamp "whole module ${module_hash}\n")

    if (arg_DEPENDS_VAR)
        set (${arg_DEPENDS_VAR} "${depends}" PARENT_SCOPE)
    endif()

    set (old_stamp "")

    if (EXISTS "${stamp_file}")
        file (READ "${stamp_file}" old_stamp)
    endif()

    if (old_stamp STREQUAL stamp AND EXISTS "${copy}/${arg_MODULE}.h")
        return()
    endif()

    find_program (SENNIC_PATCH_PROGRAM patch)

    if (NOT SENNIC_PATCH_PROGRAM)
        message (FATAL_ERROR "The program 'patch' is needed to patch JUCE's ${arg_MODULE} (scripts/install-deps.sh installs it).")
    endif()

    file (REMOVE "${stamp_file}")
    file (REMOVE_RECURSE "${copy}")
    file (MAKE_DIRECTORY "${arg_DESTINATION}")
    file (COPY "${module}" DESTINATION "${arg_DESTINATION}")

    foreach (patch_file IN LISTS arg_PATCHES)
        # --fuzz=0: every context line must match exactly (a hunk may still sit some
        # lines away from where it was made). Rejected hunks are not written anywhere.
        execute_process (COMMAND "${SENNIC_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0
                                 --no-backup-if-mismatch --reject-file=- -i "${patch_file}"
                         WORKING_DIRECTORY "${arg_DESTINATION}"
                         RESULT_VARIABLE patch_result
                         OUTPUT_VARIABLE patch_output
                         ERROR_VARIABLE patch_output)

        if (NOT patch_result EQUAL 0)
            # "file: hunk #N FAILED at L" for each hunk that failed, from patch's own words.
            string (REPLACE ";" "," output_lines "${patch_output}")
            string (REPLACE "\n" ";" output_lines "${output_lines}")
            set (patched_file "")
            set (failures "")

            foreach (line IN LISTS output_lines)
                if (line MATCHES "^patching file (.*)$")
                    set (patched_file "${CMAKE_MATCH_1}")
                elseif (line MATCHES "^Hunk (#[0-9]+ FAILED.*)$")
                    string (APPEND failures "\n  ${patched_file}: hunk ${CMAKE_MATCH_1}")
                elseif (line MATCHES "can't find file|No file to patch|Reversed \\(or previously applied\\)")
                    string (APPEND failures "\n  ${line}")
                endif()
            endforeach()

            file (REMOVE_RECURSE "${copy}")
            message (FATAL_ERROR "The JUCE patch ${patch_file} does not apply exactly to ${module} "
                                 "(JUCE ${arg_JUCE_VERSION}):${failures}\n"
                                 "patch said:\n${patch_output}")
        endif()
    endforeach()

    file (WRITE "${stamp_file}" "${stamp}")
endfunction()

#==============================================================================
# sennic_swap_juce_module_sources (<out-var> FROM <module folder> TO <copy's folder> SOURCES <sources>...)
#
# The sources with every one that lies in FROM replaced by the same file in TO: a
# plain comparison of the paths' beginning, so that any character may be in them.
# Stops with a configure error when no source was swapped, or when one that names
# FROM is left (a generator expression around it, say).
function (sennic_swap_juce_module_sources out_var)
    cmake_parse_arguments (PARSE_ARGV 1 arg "" "FROM;TO" "SOURCES")

    set (prefix "${arg_FROM}/")
    string (LENGTH "${prefix}" prefix_length)
    set (result "")
    set (swapped 0)

    foreach (source IN LISTS arg_SOURCES)
        string (LENGTH "${source}" length)

        if (length GREATER prefix_length)
            string (SUBSTRING "${source}" 0 ${prefix_length} start)

            if (start STREQUAL prefix)
                string (SUBSTRING "${source}" ${prefix_length} -1 rest)
                set (source "${arg_TO}/${rest}")
                math (EXPR swapped "${swapped} + 1")
            endif()
        endif()

        string (FIND "${source}" "${prefix}" left)

        if (NOT left EQUAL -1)
            message (FATAL_ERROR "A source of ${arg_FROM} was not swapped for its patched copy in ${arg_TO}: ${source}")
        endif()

        list (APPEND result "${source}")
    endforeach()

    if (swapped EQUAL 0)
        message (FATAL_ERROR "No source of ${arg_FROM} was found to swap for its patched copy in ${arg_TO} "
                             "(the module's sources are: ${arg_SOURCES}).")
    endif()

    set (${out_var} "${result}" PARENT_SCOPE)
endfunction()

#==============================================================================
# sennic_patch_juce_modules (<module>...)
# The project's own use: each module named (a target that find_package (JUCE) made,
# with at least one cmake/patches/<module>-*.patch) compiles its patched copy in the
# build folder.
function (sennic_patch_juce_modules)
    set (patched_parent "${CMAKE_BINARY_DIR}/juce-patched")

    foreach (module IN LISTS ARGN)
        get_target_property (module_parent ${module} INTERFACE_JUCE_MODULE_PATH)
        file (GLOB patches CONFIGURE_DEPENDS "${sennic_juce_patches_dir}/${module}-*.patch")
        list (SORT patches)

        if (NOT patches)
            message (FATAL_ERROR "There is no patch for JUCE's ${module} in ${sennic_juce_patches_dir}.")
        endif()

        sennic_make_patched_juce_module (
            MODULE_PARENT "${module_parent}"
            MODULE ${module}
            JUCE_VERSION "${JUCE_VERSION}"
            DESTINATION "${patched_parent}"
            PATCHES ${patches}
            DEPENDS_VAR depends)

        # Editing a patch, or a new JUCE package, makes the next build configure again.
        set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${depends})

        get_target_property (sources ${module} INTERFACE_SOURCES)
        sennic_swap_juce_module_sources (sources
            FROM "${module_parent}/${module}"
            TO "${patched_parent}/${module}"
            SOURCES ${sources})
        set_property (TARGET ${module} PROPERTY INTERFACE_SOURCES "${sources}")
    endforeach()

    target_include_directories (sennic_juce BEFORE PRIVATE "${patched_parent}")
endfunction()
