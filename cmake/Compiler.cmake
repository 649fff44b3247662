set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_DEPEND=1 ${CCACHE})
endif()

# SSE2 arithmetic without contraction gives the same pixels in both word sizes.
add_compile_options(-O2 -ffp-contract=off)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
    # The vectoriser raises an inline variable's alignment in one file and then relies on it, though the
    # linker may keep another file's copy.
    add_compile_options(-fno-tree-slp-vectorize)
endif()
# Windows keeps the stack 16-byte aligned, and this compiler cannot align it further for AVX: a spilled
# 32-byte vector must not be moved as if aligned.
add_compile_options(-Wa,-muse-unaligned-vector-move)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
add_link_options(LINKER:--no-insert-timestamp,--kill-at)

set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)
set(CMAKE_CXX_STANDARD_LIBRARIES
    "${CMAKE_CXX_STANDARD_LIBRARIES} -lcomctl32 -lwinmm -lvfw32 -lmsimg32 -lshlwapi -lbcrypt -lpsapi")
set(CMAKE_LINK_GROUP_USING_RESCAN LINKER:--start-group LINKER:--end-group)
set(CMAKE_LINK_GROUP_USING_RESCAN_SUPPORTED TRUE)

# What our own code gets on top: root-relative includes, and warnings as errors.
add_library(corvel_options INTERFACE)
target_include_directories(corvel_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(corvel_options INTERFACE
    -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-restrict)
