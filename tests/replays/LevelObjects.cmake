# Levels of tests/fixtures/replays/objects played headless, each ending as its object makes it
# end: won through a gate a box's button opens, through the flutes over a wall, past a magic box
# the hero's touch floats away, up a geyser the hero wakes by rubbing across its stone; planks and a falling box each costing one chicken; puzzle pieces
# collected giving one, two or three stars. Included by tests/CMakeLists.txt, which defines
# tlm_replay_test.
set(objects ${TLM_REPLAYS}/objects)
set(saved_all "\"chickens\":{\"lost\":0,\"saved\":3,\"total\":3}")
set(one_lost "\"chickens\":{\"lost\":1,\"saved\":2,\"total\":3}")
tlm_replay_test(objects_gate 0 "${saved_all}.*\"state\":\"won\""
    ARGS --headless --level ${objects}/gate_opened_by_box.svg
        --replay ${TLM_REPLAYS}/grab_hero_once.replay --frames 1500 --report --stop-at-end)
tlm_replay_test(objects_flute 0 "${saved_all}.*\"state\":\"won\""
    ARGS --headless --level ${objects}/flute_over_the_wall.svg
        --replay ${TLM_REPLAYS}/grab_hero_once.replay --frames 1500 --report --stop-at-end)
tlm_replay_test(objects_magicbox 0 "${saved_all}.*\"state\":\"won\""
    ARGS --headless --level ${objects}/magicbox_lifted_away.svg
        --replay ${objects}/grab_hero_at_the_box.replay --frames 1500 --report --stop-at-end)
tlm_replay_test(objects_geyser 0 "${saved_all}.*\"state\":\"won\""
    ARGS --headless --level ${objects}/geyser_lifts_the_flock.svg
        --replay ${objects}/rub_the_stone.replay --frames 2400 --report --stop-at-end)
# Without the rubbing the geyser sleeps and the flock waits at the foot of the ledge.
tlm_replay_test(objects_geyser_asleep 0
    "\"chickens\":{\"lost\":0,\"saved\":0,\"total\":3}.*\"state\":\"playing\""
    ARGS --headless --level ${objects}/geyser_lifts_the_flock.svg
        --replay ${objects}/grab_hero_at_the_stone.replay --frames 1200 --report)
# The door closes with a chicken missing: the level neither wins nor ends.
tlm_replay_test(objects_wood 0 "${one_lost}.*\"state\":\"playing\""
    ARGS --headless --level ${objects}/wood_breaks.svg
        --replay ${TLM_REPLAYS}/grab_hero_once.replay --frames 1500 --report)
tlm_replay_test(objects_box 0 "${one_lost}.*\"state\":\"playing\""
    ARGS --headless --level ${objects}/box_crushes_chicken.svg
        --replay ${TLM_REPLAYS}/grab_hero_once.replay --frames 1500 --report)
foreach(case "0;1" "1;2" "3;3")
    list(GET case 0 pieces)
    list(GET case 1 stars)
    tlm_replay_test(objects_puzzle_${pieces} 0
        "${saved_all}.*\"puzzles\":{\"collected\":${pieces},\"total\":3}.*\"stars\":${stars},\"state\":\"won\""
        ARGS --headless --level ${objects}/puzzle_pieces_${pieces}.svg
            --replay ${TLM_REPLAYS}/grab_hero_once.replay --frames 1500 --report --stop-at-end)
endforeach()
