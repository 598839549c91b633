# The game built a second time with clang (optimised, without tests), whose replays must give
# the very reports of this build: compilers order the evaluation of a call's arguments
# differently (GCC on x86-64 right to left, clang left to right), so two random draws or other
# side effects in one expression show here as another game. Sets TLM_CLANG_TLM for the replay
# tests. Included by tests/CMakeLists.txt.
option(TLM_CLANG_REPLAYS "Hold every replay of this build against a clang build of the game" ON)
set(TLM_CLANG_TLM "")
if(NOT TLM_CLANG_REPLAYS OR CMAKE_CROSSCOMPILING OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
endif()
find_program(TLM_CLANG_CXX clang++)
find_program(TLM_CLANG_C clang)
if(NOT TLM_CLANG_CXX OR NOT TLM_CLANG_C)
    message(STATUS "No clang: the replays are not held against a clang build")
    return()
endif()

include(ExternalProject)
set(clang_build ${CMAKE_BINARY_DIR}/clang-game)
ExternalProject_Add(tlm_clang_game
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${clang_build}
    PREFIX ${CMAKE_BINARY_DIR}/clang-game-ep
    CMAKE_ARGS
        -DCMAKE_C_COMPILER=${TLM_CLANG_C} -DCMAKE_CXX_COMPILER=${TLM_CLANG_CXX}
        -DCMAKE_BUILD_TYPE=Release -DTLM_BUILD_TESTS=OFF -DTLM_BUILD_BENCH=OFF
        -DTLM_BOX2D_SOURCE_DIR=${TLM_BOX2D_SOURCE_DIR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${clang_build} --target tlm
    INSTALL_COMMAND ""
    # The sources are the ones of this tree: the inner build decides what is out of date.
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
set(TLM_CLANG_TLM ${clang_build}/desktop/tlm)
