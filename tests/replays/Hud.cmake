# The level HUD played headless: replays press its buttons at their design positions (480 x 320,
# origin lower left) and the report tells what the HUD shows ("hud") and the temporary values
# that outlive a level scene ("temporary").
set(TLM_HUD_REPLAYS ${TLM_REPLAYS}/hud)
set(TLM_HUD_LEVEL ${TLM_REPLAYS}/chickens_to_door.svg)
set(world1_replays ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/world1)

# Paused: the panel is open and no body moves, however long the level stays paused.
tlm_replay_test(hud_pause 0
    "\"hud\":{[^}]*\"pausePanel\":true.*\"state\":\"paused\""
    ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_HUD_REPLAYS}/pause.replay
        --frames 60 --report
    SAME_BODIES_ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_HUD_REPLAYS}/pause.replay
        --frames 600 --report)
# Resumed with the same toggle: the panel closes and the level plays on to its win.
tlm_level_replay(hud_pause_resume ${TLM_HUD_LEVEL} ${TLM_HUD_REPLAYS}/pause_resume.replay 1500
    "\"hud\":{[^}]*\"endScreen\":\"win\"[^}]*\"pausePanel\":false.*\"state\":\"won\""
    STOP_AT_END)
# Retry: a new attempt in a fresh scene (held until the hero is grabbed), one retry counted.
tlm_level_replay(hud_retry ${TLM_HUD_LEVEL} ${TLM_HUD_REPLAYS}/pause_retry.replay 200
    "\"pausePanel\":false.*\"plays\":2.*\"state\":\"loading\",\"temporary\":{\"helpOfferRetries\":1,\"retries\":1,\"titlePage\":0}")
# Exit: back to the title scene, the retry counters at 0.
tlm_level_replay(hud_exit ${TLM_HUD_LEVEL} ${TLM_HUD_REPLAYS}/pause_exit.replay 200
    "\"level\":\"\".*\"scene\":\"ZonesGridSelection\",\"state\":\"none\",\"temporary\":{\"helpOfferRetries\":0,\"retries\":0,\"titlePage\":0}")
# The win screen of world 1's first level offers next, which opens the second level.
tlm_level_replay(hud_win_next tlm_l1_01.svg ${TLM_HUD_REPLAYS}/win_next.replay 900
    "\"level\":\"tlm_l1_02.svg\".*\"scene\":\"TQPRJGameNode\",\"stars\":0,\"state\":\"loading\"")
# World 1's second level won with its piece and without: three stars shown, then one.
tlm_level_replay(hud_win_three_stars tlm_l1_02.svg ${world1_replays}/l1_02_three_stars.replay 3600
    "\"hud\":{[^}]*\"endScreen\":\"win\"[^}]*\"next\":true[^}]*\"starsShown\":3"
    STOP_AT_END)
tlm_level_replay(hud_win_one_star_of_three tlm_l1_02.svg ${world1_replays}/l1_02_one_star.replay
    3600
    "\"hud\":{[^}]*\"endScreen\":\"win\"[^}]*\"starsShown\":1.*\"puzzles\":{\"collected\":0,\"total\":2}"
    STOP_AT_END)
# A 1-star win (no puzzle pieces): one star shown (the left one), 0/0 pieces, no chicken, next
# offered.
tlm_level_replay(hud_win_screen ${TLM_HUD_LEVEL} ${TLM_REPLAYS}/grab_hero_once.replay 700
    "\"hud\":{\"bonusBadge\":-1,\"endScreen\":\"win\",\"helpScreen\":false,\"helpUsed\":false,\"next\":true,\"pausePanel\":false,\"retryHint\":false,\"starsShown\":1,\"tutorial\":\"\",\"winScreen\":{\"bonusLetter\":\"\",\"chickens\":0,\"puzzles\":\"0/0\",\"stars\":\\[true,false,false\\]}}")
# A loss on a level whose next content is locked: the game-over screen without next.
tlm_level_replay(hud_game_over ${TLM_REPLAYS}/chickens_into_pit.svg
    ${TLM_REPLAYS}/walk_hero_right.replay 1200
    "\"hud\":{\"bonusBadge\":-1,\"endScreen\":\"gameover\",\"helpScreen\":false,\"helpUsed\":false,\"next\":false,"
    STOP_AT_END)
# The fourth retry of a level never won opens the help screen; its use wins the level by flight.
tlm_level_replay(hud_help_after_four_retries ${TLM_HUD_LEVEL}
    ${TLM_HUD_REPLAYS}/four_retries_then_help.replay 2000
    "\"chickens\":{\"lost\":0,\"saved\":3,\"total\":3}.*\"helpUsed\":true.*\"plays\":5.*\"state\":\"won\",\"temporary\":{\"helpOfferRetries\":1,\"retries\":4,"
    STOP_AT_END)
# The in-level help button opens the help screen (the level paused) ...
tlm_level_replay(hud_help_button ${TLM_HUD_LEVEL} ${TLM_HUD_REPLAYS}/help_button.replay 60
    "\"helpScreen\":true,\"helpUsed\":false.*\"state\":\"paused\"")
# ... and its cancel gives the level back, still waiting for the first grab.
tlm_level_replay(hud_help_cancel ${TLM_HUD_LEVEL} ${TLM_HUD_REPLAYS}/help_button.replay 600
    "\"saved\":0.*\"helpScreen\":false,\"helpUsed\":false.*\"state\":\"loading\"")
# A level tutorial left open goes when the player grabs the hero elsewhere: the level plays on
# with no picture on screen.
tlm_level_replay(hud_tutorial_goes_when_the_hero_is_grabbed tlm_l1_08.svg
    ${TLM_HUD_REPLAYS}/tutorial_left_open.replay 30
    "\"hud\":{[^}]*\"pausePanel\":false[^}]*\"tutorial\":\"\".*\"state\":\"playing\"")
