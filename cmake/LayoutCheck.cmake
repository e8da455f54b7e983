# Fails when a source file includes a folder that stands above its own.
# Run as: cmake -DROOT=<source dir> -P LayoutCheck.cmake
#
# Floors from the ground up; a folder may include its own floor's folder and
# any folder on a lower floor. Only the roof's folders may include each other.
set(TILLORA_FLOORS
    "encoding platform"
    "util"
    "config widgets"
    "ui"
    "payclient"
    "settings"
    "cloud print sound"
    "payment"
    "capture"
    "settings_ui"
    "app cli sandbox bench fuzz")

set(floor_number 0)
set(known_folders "")
foreach(floor IN LISTS TILLORA_FLOORS)
    string(REPLACE " " ";" floor_folders "${floor}")
    foreach(folder IN LISTS floor_folders)
        set(floor_of_${folder} ${floor_number})
        list(APPEND known_folders ${folder})
    endforeach()
    math(EXPR floor_number "${floor_number} + 1")
endforeach()
math(EXPR roof "${floor_number} - 1")

set(violations "")
foreach(folder IN LISTS known_folders)
    file(GLOB_RECURSE sources RELATIVE ${ROOT}
         ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
    foreach(source IN LISTS sources)
        file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" target "${line}")
            if(NOT DEFINED floor_of_${target} OR target STREQUAL folder)
                continue()
            endif()
            set(from ${floor_of_${folder}})
            set(to ${floor_of_${target}})
            if(to GREATER from OR (to EQUAL from AND NOT from EQUAL roof))
                string(STRIP "${line}" line)
                list(APPEND violations "${source}: ${line} (${folder} may not include ${target})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Includes that run upwards:\n  ${text}")
endif()
