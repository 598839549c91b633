# The bonus levels of world 1, proven like the normal ones (World1.cmake, whose tlm_world1_level
# this calls) by their committed replays under tests/fixtures/world1_bonus: one winning with
# every piece (three stars), one winning with none (one star), and a single grab of the hero that
# does not win within 60 s; and `tlm-level check --strict`.
function(tlm_world1_bonus_level)
    set(world1 ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/world1_bonus)
    tlm_world1_level(${ARGV})
endfunction()

tlm_world1_bonus_level(b1 THREE l1_b1_three_stars.replay ONE l1_b1_one_star.replay
    GRAB grab_hero_at_312_low.replay PIECES 2 CHICKENS 3)
tlm_world1_bonus_level(b2 THREE l1_b2_three_stars.replay ONE l1_b2_one_star.replay
    GRAB grab_hero_at_112.replay PIECES 1 CHICKENS 3)
tlm_world1_bonus_level(b3 THREE l1_b3_three_stars.replay ONE l1_b3_one_star.replay
    GRAB grab_hero_at_192.replay PIECES 2 CHICKENS 3)
tlm_world1_bonus_level(b4 THREE l1_b4_three_stars.replay ONE l1_b4_one_star.replay
    GRAB grab_hero_at_32.replay PIECES 2 CHICKENS 3)
