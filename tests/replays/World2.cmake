# The levels of world 2 played headless by their name in the built resources, each proven by its
# committed replays (tests/fixtures/world2): one winning it with every puzzle piece (three stars)
# and one winning it with none (one star), each with every chicken saved; `tlm-level check
# --strict` on the drawing; and the drawings are what make_world2.py writes from world2.py and
# world2_bonus.py. Included by tests/CMakeLists.txt, which defines tlm_replay_test.
set(world2 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/world2)

# tlm_world2_level(<level> <chickens> <pieces>): tlm_l2_<level>.svg with the replays
# l2_<level>_three_stars.replay and l2_<level>_one_star.replay.
function(tlm_world2_level level chickens pieces)
    set(file tlm_l2_${level}.svg)
    set(saved "\"chickens\":{\"lost\":0,\"saved\":${chickens},\"total\":${chickens}}")
    set(replay ARGS --headless --level ${file} --frames 3600 --report --stop-at-end --replay)
    tlm_replay_test(world2_${level}_three_stars 0
        "${saved}.*\"puzzles\":{\"collected\":${pieces},\"total\":${pieces}}.*\"stars\":3,\"state\":\"won\""
        ${replay} ${world2}/l2_${level}_three_stars.replay)
    tlm_replay_test(world2_${level}_one_star 0
        "${saved}.*\"puzzles\":{\"collected\":0,\"total\":${pieces}}.*\"stars\":1,\"state\":\"won\""
        ${replay} ${world2}/l2_${level}_one_star.replay)
    add_test(NAME tlm_world2_${level}_strict_check
        COMMAND tlm-level check --strict ${PROJECT_SOURCE_DIR}/assets/levels/${file})
endfunction()

tlm_world2_level(01 2 2)
tlm_world2_level(02 4 2)
tlm_world2_level(03 5 2)
tlm_world2_level(04 3 2)
tlm_world2_level(05 4 2)
tlm_world2_level(06 1 2)
tlm_world2_level(07 8 2)
tlm_world2_level(08 10 2)

find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    add_test(NAME World2DrawingsMatchTheirDescriptions
        COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/assets/levels/make_world2.py --check)
endif()
