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
# What each patch mends, and why, is said once: in the lines at the top of the patch
# itself, before its first file (patch skips them). docs/juce-patches.md lists them.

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
