# Fails when an #include "..." in src/ points the wrong way between the folders:
#   platform <- core <- crypto <- the features; passwords and fileenc include no other feature,
#   folder may include passwords and fileenc, shell may include all three; src/app may include
#   anything. The engine never includes a window header; a feature's windows include the engine of
#   their own feature and of what it may include, the shared window framework (core/forms) and their
#   own windows, never another feature's windows.
# Usage: cmake -DSOURCE_DIR=<the src folder> -P include_direction.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "SOURCE_DIR is not a folder: '${SOURCE_DIR}'")
endif()

set(may_platform platform)
set(may_core platform core)
set(may_crypto platform core crypto)
set(may_passwords platform core crypto passwords)
set(may_fileenc platform core crypto fileenc)
set(may_folder platform core crypto passwords fileenc folder)
set(may_shell platform core crypto passwords fileenc folder shell)

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(failures 0)
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" from "${source}")
    if(from STREQUAL "app")
        continue()
    endif()
    if(NOT DEFINED may_${from})
        message(SEND_ERROR "${source}: in a folder the include rules do not know")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()
    set(fromWindows FALSE)
    if(source MATCHES "/forms/")
        set(fromWindows TRUE)
    endif()

    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
        string(REGEX MATCH "^[^/]+" to "${included}")
        set(toWindows FALSE)
        if(included MATCHES "/forms/")
            set(toWindows TRUE)
        endif()

        set(problem "")
        if(NOT included MATCHES "/" OR NOT DEFINED may_${to})
            set(problem "not a header of a known folder (write the path from src/)")
        elseif(NOT to IN_LIST may_${from})
            set(problem "${from} may not include ${to}")
        elseif(toWindows AND NOT fromWindows)
            set(problem "the engine never includes a window header")
        elseif(toWindows AND NOT to STREQUAL from AND NOT to STREQUAL "core")
            set(problem "one feature's windows never include another feature's windows")
        endif()
        if(problem)
            message(SEND_ERROR "${source}: #include \"${included}\": ${problem}")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} include(s) against the direction of the layers")
endif()
