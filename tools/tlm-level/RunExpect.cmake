# Runs EXE with ARGS (a ;-list) and fails unless it exits with EXPECT_CODE and, when EXPECT_REGEX
# is not empty, its standard output or error matches it. For the tool's command-line tests.
# EMULATOR: the command that runs EXE when it is built for another CPU.
execute_process(COMMAND ${EMULATOR} ${EXE} ${ARGS}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "${EXPECT_CODE}")
    message(FATAL_ERROR "exit status ${code}, expected ${EXPECT_CODE}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(NOT EXPECT_REGEX STREQUAL "" AND NOT "${out}${err}" MATCHES "${EXPECT_REGEX}")
    message(FATAL_ERROR "output does not match '${EXPECT_REGEX}'\nstdout:\n${out}\nstderr:\n${err}")
endif()
