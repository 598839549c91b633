# Plays a level headless: runs EXE ARGS (a ;-list) with --data-dir DATA_DIR (emptied first) and
# fails unless it exits with EXPECT_CODE and its output matches EXPECT_REGEX (when not empty).
# STORE: a settings store (settings.plist) each run's data directory starts with.
# SAME_TWICE: a second run in a fresh data directory must print the very same report.
# THEN_ARGS / THEN_REGEX: a later run in the same data directory (what the store kept) must match.
function(run_once args result_out)
    file(REMOVE_RECURSE ${DATA_DIR})
    if(STORE)
        configure_file(${STORE} ${DATA_DIR}/settings.plist COPYONLY)
    endif()
    execute_process(COMMAND ${EXE} ${args} --data-dir ${DATA_DIR}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code STREQUAL "${EXPECT_CODE}")
        message(FATAL_ERROR "exit status ${code}, expected ${EXPECT_CODE}\nstdout:\n${out}\nstderr:\n${err}")
    endif()
    if(NOT EXPECT_REGEX STREQUAL "" AND NOT "${out}${err}" MATCHES "${EXPECT_REGEX}")
        message(FATAL_ERROR "output does not match '${EXPECT_REGEX}'\nstdout:\n${out}\nstderr:\n${err}")
    endif()
    set(${result_out} "${out}" PARENT_SCOPE)
endfunction()

run_once("${ARGS}" first)
if(SAME_TWICE)
    run_once("${ARGS}" second)
    if(NOT first STREQUAL second)
        message(FATAL_ERROR "two runs differ\nfirst:\n${first}\nsecond:\n${second}")
    endif()
endif()
if(THEN_ARGS)
    execute_process(COMMAND ${EXE} ${THEN_ARGS} --data-dir ${DATA_DIR}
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
