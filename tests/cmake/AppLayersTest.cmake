# app/'s folders stand in layers, and a file includes only its own folder and the folders
# below it:
#
#   main > shell > document > storage | outside > common
#
# (storage/ and outside/ stand side by side and need nothing of each other). Every
# `#include "folder/..."` of a file in app/ that names a folder of app/ is checked, and so
# is every folder: one that the table below does not place fails too, and so does an
# include that climbs with "..".
#
# The check runs twice: on the tree, where it must find nothing, and on a copy of the tree
# into which a file is planted for every include the layers forbid, where it must find
# exactly those.
#
#   cmake -DAPP_DIR=<app folder> -DWORK_DIR=<scratch folder> -P AppLayersTest.cmake
cmake_minimum_required (VERSION 3.22)

# What each folder may include besides itself.
set (below_main     shell document storage outside common)
set (below_shell    document storage outside common)
set (below_document storage outside common)
set (below_storage  common)
set (below_outside  common)
set (below_common   "")
set (layered_folders main shell document storage outside common)
set (folders_without_code resources)

# Sets out_var to the faults found under dir, one "file: fault" each.
function (find_upward_includes dir out_var)
    set (faults "")
    file (GLOB entries LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)

    foreach (folder ${entries})
        if (NOT IS_DIRECTORY ${dir}/${folder} OR folder IN_LIST folders_without_code)
            continue()
        endif()
        if (NOT folder IN_LIST layered_folders)
            list (APPEND faults "${folder}/: a folder with no place in the layers")
            continue()
        endif()

        file (GLOB_RECURSE sources RELATIVE ${dir} ${dir}/${folder}/*.h ${dir}/${folder}/*.cpp)
        foreach (source ${sources})
            file (STRINGS ${dir}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
            foreach (line ${includes})
                string (REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
                if (included MATCHES "\\.\\.")
                    list (APPEND faults "${source}: ${included} climbs out of its folder")
                    continue()
                endif()
                if (NOT included MATCHES "^([^/]+)/")
                    continue()
                endif()
                set (target ${CMAKE_MATCH_1})
                if (target STREQUAL folder OR NOT target IN_LIST layered_folders)
                    continue()
                endif()
                if (NOT target IN_LIST below_${folder})
                    list (APPEND faults "${source}: ${included} stands in a folder above or beside ${folder}/")
                endif()
            endforeach()
        endforeach()
    endforeach()

    set (${out_var} ${faults} PARENT_SCOPE)
endfunction()

set (failures 0)

#==============================================================================
# The tree itself.
find_upward_includes (${APP_DIR} faults)
foreach (fault ${faults})
    message ("FAIL: ${fault}")
    math (EXPR failures "${failures} + 1")
endforeach()

#==============================================================================
# A copy with one planted file for each include the layers forbid, one that climbs with
# "..", and a folder with no place: the check finds each and nothing else.
set (copy ${WORK_DIR}/app)
file (REMOVE_RECURSE ${copy})
file (MAKE_DIRECTORY ${copy})
foreach (folder ${layered_folders} ${folders_without_code})
    if (IS_DIRECTORY ${APP_DIR}/${folder})
        file (COPY ${APP_DIR}/${folder} DESTINATION ${copy})
    endif()
endforeach()

set (expected ${faults})   # the tree's own, reported above
foreach (folder ${layered_folders})
    foreach (target ${layered_folders})
        if (target STREQUAL folder OR target IN_LIST below_${folder})
            continue()
        endif()
        set (planted ${folder}/PlantedInclude_${target}.cpp)
        file (WRITE ${copy}/${planted} "#include <vector>\n  #  include \"${target}/Anything.h\" // planted\n")
        list (APPEND expected "${planted}: ${target}/Anything.h stands in a folder above or beside ${folder}/")
    endforeach()
endforeach()
file (WRITE ${copy}/document/PlantedClimb.h "#include \"../shell/sennic_Window.h\"\n")
list (APPEND expected "document/PlantedClimb.h: ../shell/sennic_Window.h climbs out of its folder")
file (MAKE_DIRECTORY ${copy}/misc)
list (APPEND expected "misc/: a folder with no place in the layers")

find_upward_includes (${copy} found)
list (SORT expected)
list (SORT found)
list (LENGTH expected expected_count)
if (NOT found STREQUAL expected)
    string (REPLACE ";" "\n  " expected_text "${expected}")
    string (REPLACE ";" "\n  " found_text "${found}")
    message ("FAIL: on the planted copy the check found\n  ${found_text}\nwhere it should find\n  ${expected_text}")
    math (EXPR failures "${failures} + 1")
endif()
file (REMOVE_RECURSE ${copy})

if (failures GREATER 0)
    message (FATAL_ERROR "${failures} fault(s) in app/'s layers")
endif()
message ("app/'s includes run down its layers; ${expected_count} planted faults found")
