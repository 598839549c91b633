# Fails when the library LIBRARY exports a JNI entry point of a test class (TlmSelfTest or
# any class whose name ends in Test): those belong to the test's own library.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm cannot read ${LIBRARY}")
endif()
string(REGEX MATCHALL "Java_com_tlm_game_[A-Za-z0-9]*(SelfTest|Test)_[A-Za-z0-9_]*" found
       "${symbols}")
if(found)
    message(FATAL_ERROR "${LIBRARY} exports test entry points: ${found}")
endif()
string(REGEX MATCHALL "Java_com_tlm_game_[A-Za-z0-9_]*" entries "${symbols}")
list(LENGTH entries count)
if(count EQUAL 0)
    message(FATAL_ERROR "${LIBRARY} exports no JNI entry point at all: not the game's library?")
endif()
message(STATUS "${LIBRARY}: ${count} JNI entry points, none of a test")
