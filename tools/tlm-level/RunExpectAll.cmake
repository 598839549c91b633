# Runs EXE with ARGS (a ;-list) and fails unless it exits with EXPECT_CODE and its output matches
# every regular expression of EXPECT_REGEXES (a ;-list), naming each that does not match. For
# tests that check many findings of one costly run.
execute_process(COMMAND ${EXE} ${ARGS}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(problems "")
if(NOT code STREQUAL "${EXPECT_CODE}")
    string(APPEND problems "exit status ${code}, expected ${EXPECT_CODE}\n")
endif()
foreach(regex IN LISTS EXPECT_REGEXES)
    if(NOT "${out}${err}" MATCHES "${regex}")
        string(APPEND problems "not found: ${regex}\n")
    endif()
endforeach()
if(NOT problems STREQUAL "")
    message(FATAL_ERROR "${problems}stdout:\n${out}\nstderr:\n${err}")
endif()
