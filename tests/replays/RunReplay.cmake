# Plays a level headless: runs EXE ARGS (a ;-list) with --data-dir DATA_DIR (emptied first) and
# fails unless it exits with EXPECT_CODE and its output matches EXPECT_REGEX (when not empty).
# STORE: a settings store (settings.plist) each run's data directory starts with.
# SAME_TWICE: a second run in a fresh data directory must print the very same report.
# SAME_DRAWN: ARGS run without drawing (--no-draw); the same run drawn must give the same game.
# REPORT: the file the first run's report is kept in, for comparing runs of other builds.
# EMULATOR: the command that runs EXE when it is built for another CPU.
# COMPARE_EXE: the game built by another compiler, whose run must print the very same report.
# THEN_ARGS / THEN_REGEX: a later run in the same data directory (what the store kept) must match.
function(run_once args result_out)
    file(REMOVE_RECURSE ${DATA_DIR})
    if(STORE)
        configure_file(${STORE} ${DATA_DIR}/settings.plist COPYONLY)
    endif()
    execute_process(COMMAND ${EMULATOR} ${EXE} ${args} --data-dir ${DATA_DIR}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code STREQUAL "${EXPECT_CODE}")
        message(FATAL_ERROR "exit status ${code}, expected ${EXPECT_CODE}\nstdout:\n${out}\nstderr:\n${err}")
    endif()
    if(NOT EXPECT_REGEX STREQUAL "" AND NOT "${out}${err}" MATCHES "${EXPECT_REGEX}")
        message(FATAL_ERROR "output does not match '${EXPECT_REGEX}'\nstdout:\n${out}\nstderr:\n${err}")
    endif()
    set(${result_out} "${out}" PARENT_SCOPE)
endfunction()

# A report without its wall-clock and memory figures, which differ from run to run.
function(without_timings text out)
    string(REGEX REPLACE "\"frameTimes\":{[^}]*}" "" text "${text}")
    string(REGEX REPLACE "\"memory\":{[^}]*}" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_once("${ARGS}" first)
without_timings("${first}" first)
if(REPORT)
    file(WRITE ${REPORT} "${first}")
endif()
if(COMPARE_EXE)
    set(build_exe ${EXE})
    set(EXE ${COMPARE_EXE})
    set(EMULATOR "")
    # The resources of this build: only the compiler of the game differs.
    run_once("${ARGS};--resources;${RESOURCES}" other_build)
    without_timings("${other_build}" other_build)
    set(EXE ${build_exe})
    if(NOT first STREQUAL other_build)
        message(FATAL_ERROR "the game built by another compiler (${COMPARE_EXE}) plays another game\n"
                            "this build:\n${first}\nthe other build:\n${other_build}")
    endif()
endif()
if(SAME_TWICE)
    run_once("${ARGS}" second)
    without_timings("${second}" second)
    if(NOT first STREQUAL second)
        message(FATAL_ERROR "two runs differ\nfirst:\n${first}\nsecond:\n${second}")
    endif()
endif()
# The drawn run (by the recording renderer) must give the same report but for the renderer's
# averages, which only a drawn run has.
if(SAME_DRAWN)
    if(NOT first MATCHES "\"renderer\":{[^}]*\"frames\":0[,}]")
        message(FATAL_ERROR "the run without drawing drew:\n${first}")
    endif()
    set(drawn_args "${ARGS}")
    list(REMOVE_ITEM drawn_args --no-draw)
    run_once("${drawn_args}" drawn)
    without_timings("${drawn}" drawn)
    string(REGEX REPLACE "\"renderer\":{[^}]*}" "" undrawn_game "${first}")
    string(REGEX REPLACE "\"renderer\":{[^}]*}" "" drawn_game "${drawn}")
    if(NOT undrawn_game STREQUAL drawn_game)
        message(FATAL_ERROR "the run without drawing differs from the drawn one\nwithout:\n${first}\ndrawn:\n${drawn}")
    endif()
    if(NOT drawn MATCHES "\"renderer\":{[^}]*\"drawCalls\":[1-9]")
        message(FATAL_ERROR "the drawn run drew nothing:\n${drawn}")
    endif()
endif()
if(THEN_ARGS)
    execute_process(COMMAND ${EMULATOR} ${EXE} ${THEN_ARGS} --data-dir ${DATA_DIR}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code STREQUAL "0" OR NOT "${out}" MATCHES "${THEN_REGEX}")
        message(FATAL_ERROR "the later run (exit ${code}) does not match '${THEN_REGEX}'\nstdout:\n${out}\nstderr:\n${err}")
    endif()
endif()

# SAME_BODIES_ARGS: another run (fresh data directory) must leave every body where the first run
# left it: the "bodies" of both reports are equal.
function(bodies_of text out)
    string(FIND "${text}" "\"bodies\":" start)
    if(start LESS 0)
        message(FATAL_ERROR "no bodies in the report:\n${text}")
    endif()
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "]]" end)
    if(end LESS 0)
        string(FIND "${rest}" "[]" end)
    endif()
    math(EXPR end "${end} + 2")
    string(SUBSTRING "${rest}" 0 ${end} bodies)
    set(${out} "${bodies}" PARENT_SCOPE)
endfunction()

if(SAME_BODIES_ARGS)
    run_once("${SAME_BODIES_ARGS}" other)
    bodies_of("${first}" first_bodies)
    bodies_of("${other}" other_bodies)
    if(NOT first_bodies STREQUAL other_bodies)
        message(FATAL_ERROR "the bodies moved\nfirst:\n${first_bodies}\nlater:\n${other_bodies}")
    endif()
endif()
