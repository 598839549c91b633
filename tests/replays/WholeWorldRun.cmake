# Wins every level of a world in one settings store: runs EXE (tlm) headless on each level of
# NORMAL and then of BONUS (;-lists of level names) with its replay REPLAYS/l<W>_<NN>_three_stars.replay,
# all with the data directory DATA_DIR (emptied first), each run expected to win with 3 stars.
# After the normal levels the store must hold every bonus level and the next world unlocked and
# the achievement COMPLETED; after the bonus levels every level's 3 stars and the achievement
# ALL_STARS.
file(REMOVE_RECURSE ${DATA_DIR})

function(store_has key value where)
    file(READ ${DATA_DIR}/settings.plist store)
    if(NOT store MATCHES "<key>${key}</key>[ \t\r\n]*<string>${value}</string>")
        message(FATAL_ERROR "${where}: the settings store does not hold ${key} = ${value}")
    endif()
endfunction()

function(win_all levels)
    foreach(level IN LISTS levels)
        string(REGEX REPLACE "^tlm_l([0-9]+)_([0-9b]+)\\.svg$" "l\\1_\\2_three_stars.replay" replay
            ${level})
        execute_process(COMMAND ${EXE} --headless --no-draw --level ${level}
                --replay ${REPLAYS}/${replay} --frames 3600 --report --stop-at-end
                --data-dir ${DATA_DIR}
            RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(NOT code STREQUAL "0" OR NOT out MATCHES "\"stars\":3,\"state\":\"won\"")
            message(FATAL_ERROR "${level} with ${replay} (exit ${code}) is not won with 3 stars\n${out}\n${err}")
        endif()
    endforeach()
endfunction()

win_all("${NORMAL}")
foreach(level IN LISTS BONUS)
    store_has("${level}_u" true "after the normal levels")
endforeach()
store_has("${NEXT_WORLD}_u" true "after the normal levels")
store_has("${COMPLETED}" true "after the normal levels")
win_all("${BONUS}")
foreach(level IN LISTS NORMAL BONUS)
    store_has("${level}_s" 3 "after every level")
endforeach()
store_has("${ALL_STARS}" true "after every level")
