# The level HUD played headless: replays press its buttons at their design positions (480 x 320,
# origin lower left) and the report tells what the HUD shows ("hud") and the temporary values
# that outlive a level scene ("temporary").
set(TLM_HUD_REPLAYS ${TLM_REPLAYS}/hud)
set(TLM_HUD_LEVEL ${TLM_REPLAYS}/chickens_to_door.svg)

# Paused: the panel is open and no body moves, however long the level stays paused.
tlm_replay_test(hud_pause 0
    "\"hud\":{[^}]*\"pausePanel\":true.*\"state\":\"paused\""
    ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_HUD_REPLAYS}/pause.replay
        --frames 60 --report
    SAME_BODIES_ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_HUD_REPLAYS}/pause.replay
        --frames 600 --report)
# Resumed with the same toggle: the panel closes and the level plays on to its win.
tlm_replay_test(hud_pause_resume 0
    "\"hud\":{[^}]*\"endScreen\":\"win\"[^}]*\"pausePanel\":false.*\"state\":\"won\""
    ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_HUD_REPLAYS}/pause_resume.replay
        --frames 1500 --report --stop-at-end)
# Retry: a new attempt in a fresh scene (held until the hero is grabbed), one retry counted.
tlm_replay_test(hud_retry 0
    "\"pausePanel\":false.*\"plays\":2.*\"state\":\"loading\",\"temporary\":{\"helpOfferRetries\":1,\"retries\":1,\"titlePage\":0}"
    ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_HUD_REPLAYS}/pause_retry.replay
        --frames 200 --report)
# Exit: back to the title scene, the retry counters at 0.
tlm_replay_test(hud_exit 0
    "\"level\":\"\".*\"scene\":\"ZonesGridSelection\",\"state\":\"none\",\"temporary\":{\"helpOfferRetries\":0,\"retries\":0,\"titlePage\":0}"
    ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_HUD_REPLAYS}/pause_exit.replay
        --frames 200 --report)
# The win screen of world 1's first level offers next, which opens the second level.
tlm_replay_test(hud_win_next 0
    "\"level\":\"tlm_l1_02.svg\".*\"scene\":\"TQPRJGameNode\",\"stars\":0,\"state\":\"loading\""
    ARGS --headless --level tlm_l1_01.svg --replay ${TLM_HUD_REPLAYS}/win_next.replay
        --frames 900 --report)
# World 1's second level won with its piece and without: three stars shown, then one.
tlm_replay_test(hud_win_three_stars 0
    "\"hud\":{[^}]*\"endScreen\":\"win\"[^}]*\"next\":true[^}]*\"starsShown\":3"
    ARGS --headless --level tlm_l1_02.svg
        --replay ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/world1/l1_02_three_stars.replay
        --frames 3600 --report --stop-at-end)
tlm_replay_test(hud_win_one_star_of_three 0
    "\"hud\":{[^}]*\"endScreen\":\"win\"[^}]*\"starsShown\":1.*\"puzzles\":{\"collected\":0,\"total\":1}"
    ARGS --headless --level tlm_l1_02.svg
        --replay ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/world1/l1_02_one_star.replay
        --frames 3600 --report --stop-at-end)
# A 1-star win (no puzzle pieces): one star shown, next offered.
tlm_replay_test(hud_win_screen 0
    "\"hud\":{\"bonusBadge\":-1,\"endScreen\":\"win\",\"helpScreen\":false,\"helpUsed\":false,\"next\":true,\"pausePanel\":false,\"starsShown\":1,\"tutorial\":\"\"}"
    ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_REPLAYS}/grab_hero_once.replay
        --frames 700 --report)
# A loss on a level whose next content is locked: the game-over screen without next.
tlm_replay_test(hud_game_over 0
    "\"hud\":{\"bonusBadge\":-1,\"endScreen\":\"gameover\",\"helpScreen\":false,\"helpUsed\":false,\"next\":false,"
    ARGS --headless --level ${TLM_REPLAYS}/chickens_into_pit.svg
        --replay ${TLM_REPLAYS}/walk_hero_right.replay --frames 1200 --report --stop-at-end)
# The fourth retry of a level never won opens the help screen; its use wins the level by flight.
tlm_replay_test(hud_help_after_four_retries 0
    "\"chickens\":{\"lost\":0,\"saved\":3,\"total\":3}.*\"helpUsed\":true.*\"plays\":5.*\"state\":\"won\",\"temporary\":{\"helpOfferRetries\":1,\"retries\":4,"
    ARGS --headless --level ${TLM_HUD_LEVEL}
        --replay ${TLM_HUD_REPLAYS}/four_retries_then_help.replay --frames 2000 --report
        --stop-at-end)
# The in-level help button opens the help screen (the level paused) ...
tlm_replay_test(hud_help_button 0
    "\"helpScreen\":true,\"helpUsed\":false.*\"state\":\"paused\""
    ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_HUD_REPLAYS}/help_button.replay
        --frames 60 --report)
# ... and its cancel gives the level back, still waiting for the first grab.
tlm_replay_test(hud_help_cancel 0
    "\"saved\":0.*\"helpScreen\":false,\"helpUsed\":false.*\"state\":\"loading\""
    ARGS --headless --level ${TLM_HUD_LEVEL} --replay ${TLM_HUD_REPLAYS}/help_button.replay
        --frames 600 --report)
