# The patched copies of JUCE's modules (cmake/SennicJucePatches.cmake), on copies of the
# modules in a folder of their own:
#  - a module under a path with "+" in it (as Debian's "7.0.5+ds" versions) is copied,
#    patched with the real patches, and its sources are swapped for the copy's: both
#    juce_gui_basics and juce_core, side by side in one folder, each kept as it is when
#    the other is made again;
#  - every real patch is named after a module that it patches, and patches nothing else;
#  - a swap that finds no source of the module, or leaves one, stops the configure step;
#  - JUCE of another version than the patches were made for is refused;
#  - a hunk with one context line that differs (which patch's default fuzz would take)
#    stops the configure step with an error naming the patch, the file and the hunk,
#    and leaves no copy behind;
#  - the copy is made again when a patch or a file of the module changes, and only then.
#
#   cmake -DSENNIC_SOURCE_DIR=<source folder> -DJUCE_MODULE_PARENT=<folder of JUCE's modules>
#         -DWORK_DIR=<scratch folder> -P JucePatchesTest.cmake
cmake_minimum_required (VERSION 3.22)

include ("${SENNIC_SOURCE_DIR}/cmake/SennicJucePatches.cmake")

set (failures 0)

function (expect condition_text)
    if (${ARGN})
    else()
        message ("FAIL: ${condition_text}")
        math (EXPR count "${failures} + 1")
        set (failures ${count} PARENT_SCOPE)
    endif()
endfunction()

# run_core (<result-var> <output-var> MODULE_PARENT ... [MODULE ...] JUCE_VERSION ... DESTINATION ... PATCHES ... [SOURCES ...])
# The core run in a cmake process of its own, as a configure step would (a configure
# error ends that process).
function (run_core result_var output_var)
    cmake_parse_arguments (PARSE_ARGV 2 arg "" "MODULE_PARENT;MODULE;JUCE_VERSION;DESTINATION" "PATCHES;SOURCES")
    string (REPLACE ";" "|" patches "${arg_PATCHES}")
    set (definitions
        "-DSENNIC_SOURCE_DIR=${SENNIC_SOURCE_DIR}"
        "-DMODULE_PARENT=${arg_MODULE_PARENT}"
        "-DJUCE_VERSION=${arg_JUCE_VERSION}"
        "-DDESTINATION=${arg_DESTINATION}"
        "-DPATCHES=${patches}")

    if (arg_MODULE)
        list (APPEND definitions "-DMODULE=${arg_MODULE}")
    endif()

    if (arg_SOURCES)
        string (REPLACE ";" "|" sources "${arg_SOURCES}")
        list (APPEND definitions "-DSOURCES=${sources}")
    endif()

    execute_process (COMMAND "${CMAKE_COMMAND}" ${definitions} -P "${CMAKE_CURRENT_LIST_DIR}/run-juce-patches.cmake"
                     RESULT_VARIABLE result
                     OUTPUT_VARIABLE output
                     ERROR_VARIABLE output)
    set (${result_var} "${result}" PARENT_SCOPE)
    set (${output_var} "${output}" PARENT_SCOPE)
endfunction()

# contains (<out-var> <text> <part>): TRUE when part is in text, white space aside
# (cmake breaks the lines of an error message where it likes).
function (contains out_var text part)
    string (REGEX REPLACE "[ \t\n]+" " " text "${text}")
    string (REGEX REPLACE "[ \t\n]+" " " part "${part}")
    string (FIND "${text}" "${part}" at)

    if (at EQUAL -1)
        set (${out_var} FALSE PARENT_SCOPE)
    else()
        set (${out_var} TRUE PARENT_SCOPE)
    endif()
endfunction()

file (REMOVE_RECURSE "${WORK_DIR}")
file (MAKE_DIRECTORY "${WORK_DIR}")

file (GLOB real_patches "${SENNIC_SOURCE_DIR}/cmake/patches/juce_gui_basics-*.patch")
list (SORT real_patches)

#==============================================================================
# A module under a path with "+": patched with the real patches, sources swapped.
set (plus_parent "${WORK_DIR}/juce-7.0.5+ds/modules")
set (plus_copy "${WORK_DIR}/patched+plus")
file (COPY "${JUCE_MODULE_PARENT}/juce_gui_basics" DESTINATION "${plus_parent}")

run_core (result output
    MODULE_PARENT "${plus_parent}" JUCE_VERSION 7.0.5 DESTINATION "${plus_copy}" PATCHES ${real_patches}
    SOURCES "${plus_parent}/juce_gui_basics/juce_gui_basics.cpp"
            "${plus_parent}/juce_gui_basics/juce_gui_basics.mm"
            "/elsewhere/juce_gui_basics/other.cpp")

expect ("the real patches apply under a path with '+' (${output})" result EQUAL 0)
contains (swapped "${output}" "swapped: ${plus_copy}/juce_gui_basics/juce_gui_basics.cpp;${plus_copy}/juce_gui_basics/juce_gui_basics.mm;/elsewhere/juce_gui_basics/other.cpp ")
expect ("the module's sources under a path with '+' are swapped, others kept (${output})" swapped)

# expect_patched_in_copy (PATH): the copy's file differs from the module's (a macro, so
# that expect counts its failures where it is used).
macro (expect_patched_in_copy path)
    file (SHA256 "${plus_parent}/${path}" original_hash)
    set (copy_hash "none")

    if (EXISTS "${plus_copy}/${path}")
        file (SHA256 "${plus_copy}/${path}" copy_hash)
    endif()

    expect ("${path} is patched in the copy" NOT copy_hash STREQUAL original_hash AND NOT copy_hash STREQUAL "none")
endmacro()

sennic_juce_patched_files (touched ${real_patches})
expect ("the real patches touch some file" touched)

foreach (path IN LISTS touched)
    expect_patched_in_copy ("${path}")
    contains (listed "${output}" "${plus_parent}/${path}")
    expect ("${path} is a configure dependency (${output})" listed)
endforeach()

#==============================================================================
# juce_core beside it in the same folder, with its own real patches: patched, its
# sources swapped, and the juce_gui_basics copy left as it was.
file (GLOB core_patches "${SENNIC_SOURCE_DIR}/cmake/patches/juce_core-*.patch")
list (SORT core_patches)
expect ("there is a real juce_core patch" core_patches)
file (COPY "${JUCE_MODULE_PARENT}/juce_core" DESTINATION "${plus_parent}")
file (WRITE "${plus_copy}/juce_gui_basics/kept-marker" "")

run_core (result output
    MODULE_PARENT "${plus_parent}" MODULE juce_core JUCE_VERSION 7.0.5 DESTINATION "${plus_copy}" PATCHES ${core_patches}
    SOURCES "${plus_parent}/juce_core/juce_core.cpp"
            "${plus_parent}/juce_core/juce_core.mm")

expect ("the real juce_core patches apply under a path with '+' (${output})" result EQUAL 0)
contains (swapped "${output}" "swapped: ${plus_copy}/juce_core/juce_core.cpp;${plus_copy}/juce_core/juce_core.mm ")
expect ("juce_core's sources are swapped (${output})" swapped)
expect ("making the juce_core copy keeps the juce_gui_basics copy" EXISTS "${plus_copy}/juce_gui_basics/kept-marker")

sennic_juce_patched_files (core_touched ${core_patches})
expect ("the real juce_core patches touch some file" core_touched)

foreach (path IN LISTS core_touched)
    expect_patched_in_copy ("${path}")
endforeach()

# ...and the other way round: juce_gui_basics made again keeps the juce_core copy.
file (WRITE "${plus_copy}/juce_core/kept-marker" "")
file (APPEND "${plus_parent}/juce_gui_basics/juce_gui_basics.h" "// a new package\n")
run_core (result output
    MODULE_PARENT "${plus_parent}" JUCE_VERSION 7.0.5 DESTINATION "${plus_copy}" PATCHES ${real_patches})
expect ("juce_gui_basics is made again (${output})" result EQUAL 0 AND NOT EXISTS "${plus_copy}/juce_gui_basics/kept-marker")
expect ("making the juce_gui_basics copy keeps the juce_core copy" EXISTS "${plus_copy}/juce_core/kept-marker")

# Every real patch is named after the one module its files lie in: the project applies
# cmake/patches/<module>-*.patch to <module> only.
file (GLOB all_patches "${SENNIC_SOURCE_DIR}/cmake/patches/*.patch")

foreach (patch_file IN LISTS all_patches)
    get_filename_component (patch_name "${patch_file}" NAME)
    string (REGEX MATCH "^(juce_[a-z_]+)-" named "${patch_name}")
    set (module "${CMAKE_MATCH_1}")
    expect ("${patch_name} is named <module>-<what>.patch" named)
    sennic_juce_patched_files (patch_touched "${patch_file}")

    foreach (path IN LISTS patch_touched)
        string (FIND "${path}" "${module}/" at)
        expect ("${patch_name} patches ${path} in its module ${module}" at EQUAL 0)
    endforeach()
endforeach()

#==============================================================================
# A swap that finds nothing to swap, or leaves a source of the module, is an error.
run_core (result output
    MODULE_PARENT "${plus_parent}" JUCE_VERSION 7.0.5 DESTINATION "${plus_copy}" PATCHES ${real_patches}
    SOURCES "/elsewhere/juce_gui_basics/juce_gui_basics.cpp")
contains (said "${output}" "No source of ${plus_parent}/juce_gui_basics was found")
expect ("a swap of nothing is refused (${output})" NOT result EQUAL 0 AND said)

run_core (result output
    MODULE_PARENT "${plus_parent}" JUCE_VERSION 7.0.5 DESTINATION "${plus_copy}" PATCHES ${real_patches}
    SOURCES "${plus_parent}/juce_gui_basics/juce_gui_basics.cpp"
            "$<$<PLATFORM_ID:Darwin>:${plus_parent}/juce_gui_basics/juce_gui_basics.mm>")
contains (said "${output}" "was not swapped")
expect ("a source of the module left unswapped is refused (${output})" NOT result EQUAL 0 AND said)

#==============================================================================
# Another JUCE version is refused, whatever the patches.
foreach (version 7.0.12 7.0.4 8.0.5 "")
    run_core (result output
        MODULE_PARENT "${plus_parent}" JUCE_VERSION "${version}" DESTINATION "${WORK_DIR}/other-version" PATCHES ${real_patches})
    contains (said_made_for "${output}" "made for JUCE 7.0.5")

    if (version STREQUAL "")
        contains (said_found "${output}" "version of JUCE at ${plus_parent} is unknown")
    else()
        contains (said_found "${output}" "JUCE ${version} was found")
    endif()

    expect ("JUCE '${version}' is refused, naming both versions (${output})" NOT result EQUAL 0 AND said_made_for AND said_found)
    expect ("JUCE '${version}' leaves no copy" NOT EXISTS "${WORK_DIR}/other-version/juce_gui_basics")
endforeach()

#==============================================================================
# A file of the test's own in a module of its own, and patches with two hunks for it.
set (own_parent "${WORK_DIR}/juce-own/modules")
set (own_copy "${WORK_DIR}/patched-own")
file (COPY "${JUCE_MODULE_PARENT}/juce_gui_basics" DESTINATION "${own_parent}")

set (lines "")
foreach (i RANGE 1 30)
    string (APPEND lines "line ${i}\n")
endforeach()

set (own_file "${own_parent}/juce_gui_basics/test_lines.txt")
file (WRITE "${own_file}" "${lines}")

# make_patch (<file> <word>): line 5 and line 20 become "line 5 <word>", "line 20 <word>".
function (make_patch file word)
    file (WRITE "${file}"
        "--- a/juce_gui_basics/test_lines.txt\n"
        "+++ b/juce_gui_basics/test_lines.txt\n"
        "@@ -2,7 +2,7 @@\n"
        " line 2\n line 3\n line 4\n-line 5\n+line 5 ${word}\n line 6\n line 7\n line 8\n"
        "@@ -17,7 +17,7 @@\n"
        " line 17\n line 18\n line 19\n-line 20\n+line 20 ${word}\n line 21\n line 22\n line 23\n")
endfunction()

set (own_patch "${WORK_DIR}/patches/juce_gui_basics-own.patch")
make_patch ("${own_patch}" one)

run_core (result output MODULE_PARENT "${own_parent}" JUCE_VERSION 7.0.5 DESTINATION "${own_copy}" PATCHES "${own_patch}")
file (STRINGS "${own_copy}/juce_gui_basics/test_lines.txt" patched_lines)
list (GET patched_lines 4 line_5)
expect ("the own patch applies (${output})" result EQUAL 0 AND line_5 STREQUAL "line 5 one")

# The same inputs again: the copy is kept as it is.
file (WRITE "${own_copy}/juce_gui_basics/kept-marker" "")
run_core (result output MODULE_PARENT "${own_parent}" JUCE_VERSION 7.0.5 DESTINATION "${own_copy}" PATCHES "${own_patch}")
expect ("an unchanged copy is kept (${output})" result EQUAL 0 AND EXISTS "${own_copy}/juce_gui_basics/kept-marker")

# A changed patch makes the copy again.
make_patch ("${own_patch}" two)
run_core (result output MODULE_PARENT "${own_parent}" JUCE_VERSION 7.0.5 DESTINATION "${own_copy}" PATCHES "${own_patch}")
file (STRINGS "${own_copy}/juce_gui_basics/test_lines.txt" patched_lines)
list (GET patched_lines 4 line_5)
expect ("a changed patch makes the copy again (${output})"
        result EQUAL 0 AND line_5 STREQUAL "line 5 two" AND NOT EXISTS "${own_copy}/juce_gui_basics/kept-marker")

# So does a changed file of the module that no patch touches (a new package).
file (WRITE "${own_copy}/juce_gui_basics/kept-marker" "")
file (APPEND "${own_parent}/juce_gui_basics/juce_gui_basics.h" "// a new package\n")
run_core (result output MODULE_PARENT "${own_parent}" JUCE_VERSION 7.0.5 DESTINATION "${own_copy}" PATCHES "${own_patch}")
file (READ "${own_copy}/juce_gui_basics/juce_gui_basics.h" header)
contains (has_new "${header}" "// a new package")
expect ("a changed file of the module makes the copy again (${output})"
        result EQUAL 0 AND has_new AND NOT EXISTS "${own_copy}/juce_gui_basics/kept-marker")

#==============================================================================
# One context line of the second hunk differs in the module: patch's default fuzz
# would take it (checked first, or this case would prove nothing); here it is an error
# that names the patch, the file and the hunk, and no copy is left behind.
file (WRITE "${own_file}" "")
foreach (i RANGE 1 30)
    if (i EQUAL 17)
        file (APPEND "${own_file}" "line 17 upgraded\n")
    else()
        file (APPEND "${own_file}" "line ${i}\n")
    endif()
endforeach()

find_program (patch_program patch REQUIRED)
execute_process (COMMAND "${patch_program}" -p1 --dry-run --batch -i "${own_patch}"
                 WORKING_DIRECTORY "${own_parent}"
                 RESULT_VARIABLE fuzzy_result OUTPUT_VARIABLE fuzzy_output ERROR_VARIABLE fuzzy_output)
contains (with_fuzz "${fuzzy_output}" "with fuzz")
expect ("patch's default fuzz takes the changed context (${fuzzy_output})" fuzzy_result EQUAL 0 AND with_fuzz)

run_core (result output MODULE_PARENT "${own_parent}" JUCE_VERSION 7.0.5 DESTINATION "${own_copy}" PATCHES "${own_patch}")
contains (names_patch "${output}" "The JUCE patch ${own_patch} does not apply exactly")
contains (names_hunk "${output}" "juce_gui_basics/test_lines.txt: hunk #2 FAILED")
expect ("a changed context line is refused, naming patch, file and hunk (${output})"
        NOT result EQUAL 0 AND names_patch AND names_hunk)
expect ("a patch that failed leaves no copy"
        NOT EXISTS "${own_copy}/juce_gui_basics" AND NOT EXISTS "${own_copy}/juce_gui_basics.stamp")
expect ("a rejected hunk leaves no file behind" NOT EXISTS "${own_parent}/juce_gui_basics/test_lines.txt.rej")

#==============================================================================
if (failures GREATER 0)
    message (FATAL_ERROR "JucePatchesTest: ${failures} failure(s)")
endif()

file (REMOVE_RECURSE "${WORK_DIR}")
message ("JucePatchesTest: passed")
