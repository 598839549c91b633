# The levels of world 2 played headless by their name in the built resources, each proven by its
# committed replays (tests/fixtures/world2): one winning it with every puzzle piece (three stars)
# and one winning it with none (one star), each with every chicken saved; `tlm-level check
# --strict` on the drawing; the drawings are what make_world2.py writes from world2.py and
# world2_bonus.py; and the whole world won in one settings store. Included by tests/CMakeLists.txt, which defines tlm_replay_test.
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
tlm_world2_level(02 5 2)
tlm_world2_level(03 8 2)
tlm_world2_level(04 10 2)
tlm_world2_level(05 10 2)
tlm_world2_level(06 8 2)
tlm_world2_level(07 1 2)
tlm_world2_level(08 1 2)
tlm_world2_level(09 6 2)
tlm_world2_level(10 6 2)
tlm_world2_level(11 3 2)
tlm_world2_level(12 3 2)
tlm_world2_level(13 4 2)
tlm_world2_level(14 4 2)
tlm_world2_level(15 6 2)
tlm_world2_level(16 6 2)
tlm_world2_level(b1 4 2)
tlm_world2_level(b2 7 2)
tlm_world2_level(b3 4 2)
tlm_world2_level(b4 6 2)

# The whole world in one settings store: its sixteen levels won with 3 stars open the four bonus
# levels and world 3 and earn "world II completed"; the bonus levels won with 3 stars too earn
# "world II all stars".
set(world2_normal "")
foreach(n 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16)
    list(APPEND world2_normal tlm_l2_${n}.svg)
endforeach()
add_test(NAME tlm_world2_whole_world_three_stars
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:tlm> "-DNORMAL=${world2_normal}"
        "-DBONUS=tlm_l2_b1.svg;tlm_l2_b2.svg;tlm_l2_b3.svg;tlm_l2_b4.svg" -DNEXT_WORLD=tlm_w3
        -DCOMPLETED=tolmo.ach.0002 -DALL_STARS=tolmo.ach.0005 -DREPLAYS=${world2}
        -DDATA_DIR=${CMAKE_CURRENT_BINARY_DIR}/tlm_world2_whole_world_data
        -P ${CMAKE_CURRENT_SOURCE_DIR}/replays/WholeWorldRun.cmake)

find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    add_test(NAME World2DrawingsMatchTheirDescriptions
        COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/assets/levels/make_world2.py --check)
endif()

# The level lab's standards (assets/levels/README.md) on the levels that meet them all so far,
# with the lab's ctest settings (fewer runs and drags than its defaults, no finger windows).
# Level 05 is not among them: once the lab stopped reading freed objects, 20-25 % of its random
# single drags win (10 % allowed).
foreach(n 01 02 03 04 06 11 12 13 b2 b3)
    add_test(NAME tlm_world2_${n}_lab_strict
        COMMAND tlm-level lab ${PROJECT_SOURCE_DIR}/assets/levels/tlm_l2_${n}.svg
            --replay ${world2}/l2_${n}_three_stars.replay --replay ${world2}/l2_${n}_one_star.replay
            --runs 20 --drags 40 --no-windows --workers 2 --strict
            --out ${CMAKE_CURRENT_BINARY_DIR}/lab_world2_${n})
    set_tests_properties(tlm_world2_${n}_lab_strict PROPERTIES PROCESSORS 2)
endforeach()
