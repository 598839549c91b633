# Plays a level headless: runs EXE ARGS (a ;-list) with --data-dir DATA_DIR (emptied first) and
# fails unless it exits with EXPECT_CODE and its output matches EXPECT_REGEX (when not empty).
# SAME_TWICE: a second run in a fresh data directory must print the very same report.
# THEN_ARGS / THEN_REGEX: a later run in the same data directory (what the store kept) must match.
function(run_once args result_out)
    file(REMOVE_RECURSE ${DATA_DIR})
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
