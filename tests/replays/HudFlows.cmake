# What the win screen shows and where its buttons lead, played headless through world 1's levels
# (replays under tests/fixtures/hud_flows): a 2-star win, the bonus badge of the win that brings a
# quarter to 12 stars and the bonus level it opens, and next after the world's last normal level
# and after a bonus level. Included from tests/CMakeLists.txt, which defines tlm_replay_test.
set(TLM_HUD_FLOWS ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/hud_flows)

# The win screen after its entry (stars, hero and chickens in place): each star earned or empty,
# the piece count and the cheering chickens follow the stars of the attempt, which the store keeps.
# tlm_hud_win_screen(<name> <level> <replay> <stars> <collected/total> <chickens> <stars shown>)
function(tlm_hud_win_screen name level replay stars pieces chickens shown)
    string(REPLACE "/" ";" counts ${pieces})
    list(GET counts 0 collected)
    list(GET counts 1 total)
    tlm_replay_test(hud_flow_${name} 0
        "\"endScreen\":\"win\"[^}]*\"next\":true[^}]*\"starsShown\":${stars},\"tutorial\":\"\",\"winScreen\":{\"bonusLetter\":\"\",\"chickens\":${chickens},\"puzzles\":\"${pieces}\",\"stars\":\\[${shown}\\]}}.*\"puzzles\":{\"collected\":${collected},\"total\":${total}},\"records\":{[^}]*\"stars\":${stars},\"wins\":1}.*\"stars\":${stars},\"state\":\"won\""
        ARGS --headless --level ${level} --replay ${replay} --frames 1000 --report)
endfunction()

tlm_hud_win_screen(two_stars tlm_l1_06.svg ${TLM_HUD_FLOWS}/l1_06_two_stars.replay 2 1/2 1
    "true,true,false")
tlm_hud_win_screen(one_star_of_two tlm_l1_06.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/world1/l1_06_one_star.replay 1 0/2 0 "true,false,false")
tlm_hud_win_screen(three_stars tlm_l1_06.svg
    ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/world1/l1_06_three_stars.replay 3 2/2 2
    "true,true,true")

# World 1's level 4 won with 3 stars (l1_04_bonus_badge.replay, which then presses the badge),
# run for `frames` with the report matching `regex`; further arguments of tlm_replay_test follow.
function(tlm_hud_flow_level_4 name frames regex)
    tlm_replay_test(hud_flow_${name} 0 "${regex}"
        ARGS --headless --level tlm_l1_04.svg --replay ${TLM_HUD_FLOWS}/l1_04_bonus_badge.replay
            --frames ${frames} --report
        ${ARGN})
endfunction()
set(quarter_1_but_level_4 ${TLM_HUD_FLOWS}/quarter_1_but_level_4.plist)

# Levels 1 to 3 with 3 stars in the store: the win unlocks bonus level A, and the win screen
# shows its badge (quarter 0, letter A) ...
tlm_hud_flow_level_4(bonus_badge 585
    "\"bonusBadge\":0,\"endScreen\":\"win\"[^}]*\"winScreen\":{\"bonusLetter\":\"A\",\"chickens\":2,\"puzzles\":\"2/2\",\"stars\":\\[true,true,true\\]}}.*\"level\":\"tlm_l1_04.svg\".*\"state\":\"won\""
    STORE ${quarter_1_but_level_4}
    # ... which a later run finds open on the levels page, never won yet.
    THEN_ARGS --headless --taps ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/title/to_levels_page.taps
        --frames 640 --report
    THEN_REGEX "\"caption\":\"4\",\"mark\":false,\"name\":\"tlm_l1_04.svg\",\"playable\":true,\"stars\":3},{\"caption\":\"A\",\"mark\":true,\"name\":\"tlm_l1_b1.svg\",\"playable\":true,\"stars\":0}")
# The same win without the 3 stars of the others: no badge.
tlm_hud_flow_level_4(no_bonus_badge 585
    "\"bonusBadge\":-1,\"endScreen\":\"win\"[^}]*\"winScreen\":{\"bonusLetter\":\"\",.*\"state\":\"won\"")
# Pressing the badge enters the bonus level (held until its hero is grabbed), retries at 0.
tlm_hud_flow_level_4(bonus_badge_opens_the_bonus_level 730
    "\"level\":\"tlm_l1_b1.svg\".*\"scene\":\"TQPRJGameNode\",\"stars\":0,\"state\":\"loading\",\"temporary\":{\"helpOfferRetries\":0,\"retries\":0,\"titlePage\":0}"
    STORE ${quarter_1_but_level_4})

# Next after the world's last normal level: the title scene, opened on the worlds page.
tlm_replay_test(hud_flow_next_after_the_last_level 0
    "\"level\":\"\".*\"scene\":\"ZonesGridSelection\",\"state\":\"none\",\"temporary\":{\"helpOfferRetries\":0,\"retries\":0,\"titlePage\":1},.*\"title\":{.*\"page\":1,\"world\":1}"
    ARGS --headless --level tlm_l1_16.svg --replay ${TLM_HUD_FLOWS}/l1_16_next.replay
        --frames 560 --report)
# Next after a bonus level: the title scene on its first page.
tlm_replay_test(hud_flow_next_after_a_bonus_level 0
    "\"level\":\"\".*\"scene\":\"ZonesGridSelection\",\"state\":\"none\",\"temporary\":{\"helpOfferRetries\":0,\"retries\":0,\"titlePage\":0},.*\"title\":{.*\"page\":0,\"world\":1}"
    ARGS --headless --level tlm_l1_b1.svg --replay ${TLM_HUD_FLOWS}/l1_b1_next.replay
        --frames 560 --report)
