#   corvel_add_test(<name> LABEL <label>... [DEPENDS <library>...] [NEEDS <module>...] [SERIAL])
#       A GoogleTest program. NEEDS names what it loads at run time (`dist` for everything). SERIAL
#       gives real-time tests the machine to themselves. Programs that neither need real time nor drive
#       the editor are listed in untimed_tests.txt, which scripts/test32 runs.
#   corvel_add_fake(<file name> SOURCES <file>... [DEPENDS <library>...])
#       A stand-in for hardware or a third-party plug-in, built into build/<preset>/fakes.
#   corvel_add_bench(<topic> [DEPENDS <library>...] [NEEDS <module>...])
#       <topic>_bench.cpp, run by scripts/bench.

set(GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source folder")
add_library(gtest STATIC EXCLUDE_FROM_ALL ${GOOGLETEST_SOURCE}/src/gtest-all.cc)
target_include_directories(gtest SYSTEM PUBLIC ${GOOGLETEST_SOURCE}/include PRIVATE ${GOOGLETEST_SOURCE})
include(GoogleTest)

add_custom_target(benchmarks)
add_custom_target(untimed_tests)
file(GENERATE OUTPUT untimed_tests.txt CONTENT "$<JOIN:$<TARGET_PROPERTY:untimed_tests,PROGRAMS>,\n>\n")

function(corvel_add_test name)
    cmake_parse_arguments(ARG "SERIAL" "" "LABEL;DEPENDS;NEEDS;SOURCES" ${ARGN})
    add_executable(${name})
    corvel_add_sources(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE test_main ${ARG_DEPENDS})
    target_compile_options(${name} PRIVATE -O0)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    add_dependencies(${name} runtime ${ARG_NEEDS})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 NO_PRETTY_VALUES
        PROPERTIES TIMEOUT 600 RUN_SERIAL ${ARG_SERIAL})
    # The discovery script flattens a list of labels into properties of their own, so the labels are set by a
    # script that CTest runs after it, on the tests that it found.
    set(labelScript ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labelScript} "if(${name}_TESTS)\n"
        "    set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABEL}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labelScript})
    if(NOT ARG_SERIAL AND NOT editor_driver IN_LIST ARG_DEPENDS)
        add_dependencies(untimed_tests ${name})
        set_property(TARGET untimed_tests APPEND PROPERTY PROGRAMS ${name})
    endif()
endfunction()

function(corvel_add_fake file)
    corvel_add_module(${file} FOLDER ${PROJECT_BINARY_DIR}/fakes ${ARGN})
endfunction()

function(corvel_add_bench topic)
    cmake_parse_arguments(ARG "" "" "DEPENDS;NEEDS" ${ARGN})
    add_executable(${topic}_bench)
    corvel_add_sources(${topic}_bench ${topic}_bench.cpp)
    target_link_libraries(${topic}_bench PRIVATE test_main ${ARG_DEPENDS})
    set_target_properties(${topic}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
    add_dependencies(${topic}_bench runtime ${ARG_NEEDS})
    add_dependencies(benchmarks ${topic}_bench)
endfunction()
