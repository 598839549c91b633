# Levels of tests/fixtures/replays/objects played headless, each ending as its object makes it
# end: won through a gate a box's button opens, through the flutes over a wall, past a magic box
# the hero's touch floats away, up a geyser the hero wakes by rubbing across its stone; planks and
# a falling box each costing one chicken; puzzle pieces collected giving one, two or three stars.
# Included by tests/CMakeLists.txt, which defines tlm_replay_test and tlm_level_replay.
set(objects ${TLM_REPLAYS}/objects)
set(saved_all "\"chickens\":{\"lost\":0,\"saved\":3,\"total\":3}")
set(one_lost "\"chickens\":{\"lost\":1,\"saved\":2,\"total\":3}")
set(grab_once ${TLM_REPLAYS}/grab_hero_once.replay)
tlm_level_replay(objects_gate ${objects}/gate_opened_by_box.svg ${grab_once} 1500
    "${saved_all}.*\"state\":\"won\"" STOP_AT_END)
tlm_level_replay(objects_flute ${objects}/flute_over_the_wall.svg ${grab_once} 1500
    "${saved_all}.*\"state\":\"won\"" STOP_AT_END)
tlm_level_replay(objects_magicbox ${objects}/magicbox_lifted_away.svg
    ${objects}/grab_hero_at_the_box.replay 1500 "${saved_all}.*\"state\":\"won\"" STOP_AT_END)
tlm_level_replay(objects_geyser ${objects}/geyser_lifts_the_flock.svg
    ${objects}/rub_the_stone.replay 2400 "${saved_all}.*\"state\":\"won\"" STOP_AT_END)
# Without the rubbing the geyser sleeps and the flock waits at the foot of the ledge.
tlm_level_replay(objects_geyser_asleep ${objects}/geyser_lifts_the_flock.svg
    ${objects}/grab_hero_at_the_stone.replay 1200
    "\"chickens\":{\"lost\":0,\"saved\":0,\"total\":3}.*\"state\":\"playing\"")
# The door closes with a chicken missing: the level can no longer be won and ends as a game
# over.
tlm_level_replay(objects_wood ${objects}/wood_breaks.svg ${grab_once} 1500
    "${one_lost}.*\"endScreen\":\"gameover\".*\"state\":\"gameover\"")
tlm_level_replay(objects_box ${objects}/box_crushes_chicken.svg ${grab_once} 1500
    "${one_lost}.*\"endScreen\":\"gameover\".*\"state\":\"gameover\"")
foreach(case "0;1" "1;2" "3;3")
    list(GET case 0 pieces)
    list(GET case 1 stars)
    tlm_level_replay(objects_puzzle_${pieces} ${objects}/puzzle_pieces_${pieces}.svg ${grab_once}
        1500
        "${saved_all}.*\"puzzles\":{\"collected\":${pieces},\"total\":3}.*\"stars\":${stars},\"state\":\"won\""
        STOP_AT_END)
endforeach()
