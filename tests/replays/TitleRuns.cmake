# Runs through the title scene by touch (tests/fixtures/title): a new game taps the logo, world 1
# and level 1, the level replay wins it, and a later run finds level 1 with its star and level 2
# open on the levels page; the back key leaves the levels and worlds pages (a second quick press
# ignored). Included from tests/CMakeLists.txt, where tlm_replay_test is defined.
set(TLM_TITLE_TAPS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/title)
tlm_replay_test(title_to_level_1_won 0
    "\"level\":\"tlm_l1_01.svg\".*\"records\":{\"next\":\"tlm_l1_02.svg\",\"nextUnlocked\":true,\"plays\":1,\"stars\":1,\"wins\":1}.*\"scene\":\"TQPRJGameNode\",\"stars\":1,\"state\":\"won\""
    ARGS --headless --taps ${TLM_TITLE_TAPS}/to_level_1.taps
        --replay ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/world1/l1_01_one_star.replay --frames 2400 --report --stop-at-end
    SAME_TWICE
    THEN_ARGS --headless --taps ${TLM_TITLE_TAPS}/to_levels_page.taps --frames 640 --report
    THEN_REGEX "\"scene\":\"ZonesGridSelection\".*\"title\":{\"levels\":\\[{\"caption\":\"1\",\"mark\":false,\"name\":\"tlm_l1_01.svg\",\"playable\":true,\"stars\":1},{\"caption\":\"2\",\"mark\":true,\"name\":\"tlm_l1_02.svg\",\"playable\":true,\"stars\":0},{\"caption\":\"\",\"mark\":false,\"name\":\"tlm_l1_03.svg\",\"playable\":false,\"stars\":0}.*\"page\":2,\"world\":1}")
tlm_replay_test(title_back_keys 0
    "\"ended\":false.*\"scene\":\"ZonesGridSelection\".*\"title\":{.*\"page\":0,\"world\":1}"
    ARGS --headless --taps ${TLM_TITLE_TAPS}/back_keys.taps --frames 760 --report)
# A malformed taps file is refused with its line number before anything runs.
tlm_replay_test(title_taps_malformed 2 "taps .*missing_coordinate.replay: line 3: up needs x and y"
    ARGS --headless --taps ${TLM_REPLAYS}/missing_coordinate.replay --frames 10 --report)
# The whole way in one run: title → level 1 won by its replay → the win screen's exit → the title
# opens on the levels page, level 1 with its star, level 2 open with its mark.
tlm_replay_test(title_through_win 0
    "\"scene\":\"ZonesGridSelection\".*\"title\":{\"levels\":\\[{\"caption\":\"1\",\"mark\":false,\"name\":\"tlm_l1_01.svg\",\"playable\":true,\"stars\":1},{\"caption\":\"2\",\"mark\":true,\"name\":\"tlm_l1_02.svg\",\"playable\":true,\"stars\":0},{\"caption\":\"\",\"mark\":false,\"name\":\"tlm_l1_03.svg\",\"playable\":false,\"stars\":0}.*\"page\":2,\"world\":1}"
    ARGS --headless --taps ${TLM_TITLE_TAPS}/through_win.taps
        --replay ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/world1/l1_01_one_star.replay --frames 1700 --report
    SAME_TWICE)
# The back key on the splash ends the game: the host hears it through the platform bridge's
# finish, as the Android activity does, and the run stops in the frame that ends the engine.
tlm_replay_test(splash_back_finishes 0 "\"ended\":true,.*\"frames\":32,.*\"scene\":\"\""
    ARGS --headless --taps ${TLM_TITLE_TAPS}/splash_back.taps --frames 600 --report)
