# The calls that a folder's CMakeLists.txt is made of. A target takes every .cpp (and .rc) file of its
# folder and of the sub-folders that have no CMakeLists.txt of their own, unless SOURCES names them.
#
#   corvel_add_library(<name> [DEPENDS <target>...])     a static library
#   corvel_add_module(<file name> [DEPENDS <target>...]) a DLL or plug-in, staged by its extension
#   corvel_stage(<target> <folder in dist> <file>...)    data files that ship with a target
#
# Testing.cmake has the calls for tests, fakes and benchmarks.

set(CORVEL_DIST ${PROJECT_BINARY_DIR}/dist)

# Everything that ships.
add_custom_target(dist)

function(corvel_add_folders)
    foreach(root IN LISTS ARGN)
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt)
        foreach(list IN LISTS lists)
            cmake_path(GET list PARENT_PATH folder)
            add_subdirectory(${folder})
        endforeach()
    endforeach()
endfunction()

function(corvel_own_files out pattern)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${pattern})
    file(GLOB_RECURSE lists */CMakeLists.txt)
    list(REMOVE_ITEM lists ${CMAKE_CURRENT_LIST_FILE})
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        file(GLOB_RECURSE foreign ${folder}/${pattern})
        list(REMOVE_ITEM files ${foreign})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# Compiles resource scripts as one, so that icons and cursors get distinct numbers. Scripts name their
# headers and pictures by root-relative path.
function(corvel_add_resources target)
    if(NOT ARGN)
        return()
    endif()
    set(text "#include <windows.h>\n#include <commctrl.h>\n")
    set(pictures "")
    foreach(script IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH script)
        string(APPEND text "#include \"${script}\"\n")
        cmake_path(GET script PARENT_PATH folder)
        file(GLOB_RECURSE found ${folder}/*.bmp ${folder}/*.ico ${folder}/*.cur ${folder}/*.manifest)
        list(APPEND pictures ${found})
    endforeach()
    set(joined ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
    file(CONFIGURE OUTPUT ${joined}.rc CONTENT "${text}")
    add_custom_command(
        OUTPUT ${joined}.obj
        COMMAND ${CMAKE_C_COMPILER} -E -xc -DRC_INVOKED -I${PROJECT_SOURCE_DIR}
                -MM -MT ${joined}.obj -MF ${joined}.d ${joined}.rc
        COMMAND ${CMAKE_RC_COMPILER} -I${PROJECT_SOURCE_DIR} -O coff ${joined}.rc ${joined}.obj
        DEPENDS ${joined}.rc ${ARGN} ${pictures}
        DEPFILE ${joined}.d
        COMMENT "Compiling resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${joined}.obj)
endfunction()

# Gives a program or module its sources and resources.
function(corvel_add_sources target)
    if(ARGN)
        set(sources ${ARGN})
        set(scripts ${ARGN})
        list(FILTER sources EXCLUDE REGEX "\\.rc$")
        list(FILTER scripts INCLUDE REGEX "\\.rc$")
    else()
        corvel_own_files(sources *.cpp)
        corvel_own_files(scripts *.rc)
    endif()
    target_sources(${target} PRIVATE ${sources})
    corvel_add_resources(${target} ${scripts})
    target_link_libraries(${target} PRIVATE corvel_options)
    add_dependencies(${target} runtime)
endfunction()

function(corvel_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    if(NOT ARG_SOURCES)
        corvel_own_files(ARG_SOURCES *.cpp)
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC corvel_options ${ARG_DEPENDS})
endfunction()

# The target is named for the file's stem unless TARGET says otherwise. FOLDER overrides the staging place.
function(corvel_add_module file)
    cmake_parse_arguments(ARG "" "TARGET;FOLDER" "DEPENDS;SOURCES" ${ARGN})
    cmake_path(GET file STEM stem)
    cmake_path(GET file EXTENSION extension)
    if(NOT ARG_TARGET)
        set(ARG_TARGET ${stem})
    endif()
    add_library(${ARG_TARGET} SHARED)
    if(NOT ARG_FOLDER)
        set(folder_.vfx /EFFECTS)
        set(folder_.tra /TRANS)
        set(ARG_FOLDER ${CORVEL_DIST}${folder_${extension}})
        add_dependencies(dist ${ARG_TARGET})
    endif()
    corvel_add_sources(${ARG_TARGET} ${ARG_SOURCES})
    target_link_libraries(${ARG_TARGET} PRIVATE ${ARG_DEPENDS})
    target_link_options(${ARG_TARGET} PRIVATE LINKER:--exclude-all-symbols)
    set_target_properties(${ARG_TARGET} PROPERTIES
        PREFIX "" OUTPUT_NAME ${stem} SUFFIX ${extension} ARCHIVE_OUTPUT_NAME ${ARG_TARGET}
        RUNTIME_OUTPUT_DIRECTORY ${ARG_FOLDER})
endfunction()

function(corvel_stage target folder)
    foreach(file IN LISTS ARGN)
        cmake_path(GET file FILENAME name)
        if(IS_DIRECTORY ${file})
            file(GLOB contents CONFIGURE_DEPENDS ${file}/*)
            corvel_stage(${target} ${folder}/${name} ${contents})
        else()
            configure_file(${file} ${CORVEL_DIST}/${folder}/${name} COPYONLY)
        endif()
    endforeach()
endfunction()

# The compiler's runtime is shared, so that fifty modules carry one copy and use one heap.
function(corvel_stage_runtime)
    set(staged "")
    foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE ${path})
            add_custom_command(OUTPUT ${CORVEL_DIST}/${dll}
                COMMAND ${CMAKE_STRIP} -o ${CORVEL_DIST}/${dll} ${path} DEPENDS ${path} VERBATIM)
            list(APPEND staged ${CORVEL_DIST}/${dll})
        endif()
    endforeach()
    file(MAKE_DIRECTORY ${CORVEL_DIST})
    add_custom_target(runtime DEPENDS ${staged})
endfunction()

# System libraries that start-up first calls while its splash shows. The programs and modules of a folder that
# calls this, which the editor loads at launch, import them at their first call instead, so that loading and
# starting them no longer holds back the splash. Each import library is made from the toolchain's own, in the
# order of the usual ones; a name goes to the first library that has it, and none that the libraries loaded at
# launch have. The toolchain's 32-bit late imports jump to address zero at their first call, so that build
# imports them all at launch.
set(CORVEL_LATE_IMPORTS shell32 ole32 oleaut32 comdlg32 comctl32 winmm msvfw32 shlwapi bcrypt)
if(CORVEL_ARCH STREQUAL i686)
    set(CORVEL_LATE_IMPORTS "")
endif()
set(CORVEL_LAUNCH_IMPORTS kernel32 user32 gdi32 winspool advapi32 msimg32 psapi ntdll msvcrt)
find_program(CORVEL_DLLTOOL ${CORVEL_ARCH}-w64-mingw32-dlltool REQUIRED)

function(corvel_imported_names library out)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${library}.a
        OUTPUT_VARIABLE original OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_NM} ${original} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL " I __imp_[^\n]+" names "${symbols}")
    list(TRANSFORM names REPLACE "^ I __imp_" "")
    list(REMOVE_DUPLICATES names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

set(late_folder ${CMAKE_BINARY_DIR}/late)
if(CORVEL_LATE_IMPORTS AND NOT EXISTS ${late_folder}/made)
    set(taken "")
    foreach(library IN LISTS CORVEL_LAUNCH_IMPORTS)
        corvel_imported_names(${library} names)
        list(APPEND taken ${names})
    endforeach()
    foreach(library IN LISTS CORVEL_LATE_IMPORTS)
        corvel_imported_names(${library} names)
        list(REMOVE_ITEM names ${taken})
        list(APPEND taken ${names})
        list(JOIN names "\n" exports)
        file(WRITE ${late_folder}/${library}.def "LIBRARY ${library}.dll\nEXPORTS\n${exports}\n")
        execute_process(COMMAND ${CORVEL_DLLTOOL} --kill-at -d ${library}.def -y lib${library}_late.a
            WORKING_DIRECTORY ${late_folder} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    file(TOUCH ${late_folder}/made)
endif()

function(corvel_import_late)
    set(libraries "")
    foreach(library IN LISTS CORVEL_LATE_IMPORTS)
        string(APPEND libraries " ${late_folder}/lib${library}_late.a")
    endforeach()
    # Last of all that the folder's own targets name, and before the usual import libraries.
    set(CMAKE_CXX_STANDARD_LIBRARIES "${libraries} ${CMAKE_CXX_STANDARD_LIBRARIES}" PARENT_SCOPE)
endfunction()
