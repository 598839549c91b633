# Box2D 2.4.1, built here from its Debian source package (scripts/setup fetches it outside the
# repository) with the project's compiler flags and linked statically. The physics of a replay
# then comes from the same code, compiled the same way, on every host and CPU: a prebuilt
# library keeps the flags of whoever built it (an arm64 one fuses multiply-adds, for one).
include(${CMAKE_CURRENT_LIST_DIR}/DepsDir.cmake)
set(TLM_BOX2D_SOURCE_DIR "${TLM_DEPS_DIR}/box2d-2.4.1" CACHE PATH "The Box2D 2.4.1 sources")
if(NOT EXISTS "${TLM_BOX2D_SOURCE_DIR}/include/box2d/box2d.h")
    message(FATAL_ERROR "No Box2D 2.4.1 sources in ${TLM_BOX2D_SOURCE_DIR}: run scripts/setup "
                        "(or set TLM_BOX2D_SOURCE_DIR to an unpacked box2d-2.4.1)")
endif()

# The library only: no tests, testbed or documentation, and never a shared library.
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
set(BOX2D_BUILD_UNIT_TESTS OFF)
set(BOX2D_BUILD_TESTBED OFF)
set(BOX2D_BUILD_DOCS OFF)
set(BUILD_SHARED_LIBS OFF)
add_subdirectory(${TLM_BOX2D_SOURCE_DIR} ${CMAKE_BINARY_DIR}/box2d EXCLUDE_FROM_ALL SYSTEM)
# Optimised in every build type, as the packaged library was: the physics runs in every replay
# test. The optimisation level does not change a result once nothing is contracted.
target_compile_options(box2d PRIVATE -O2)
add_library(box2d::box2d ALIAS box2d)
