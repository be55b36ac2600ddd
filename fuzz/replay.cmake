# Builds the fuzz targets with clang as an external project and replays their
# corpus once per test run.
find_program(JOTBIN_FUZZ_CXX NAMES clang++-14 clang++)
if(NOT JOTBIN_FUZZ_CXX)
    message(WARNING "clang++ not found: the fuzz corpus replays are not built")
    return()
endif()

include(ExternalProject)
set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(fuzzers
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
    BINARY_DIR ${fuzz_build}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${JOTBIN_FUZZ_CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON
)

foreach(target fuzz_options fuzz_colors fuzz_lines fuzz_shortcut fuzz_recovery fuzz_recent)
    string(REPLACE "fuzz_" "" corpus ${target})
    add_test(NAME ${target}_replay
        COMMAND ${fuzz_build}/${target} -runs=0 ${CMAKE_SOURCE_DIR}/fuzz/corpus/${corpus})
    set_tests_properties(${target}_replay PROPERTIES TIMEOUT 300 LABELS unit)
endforeach()
