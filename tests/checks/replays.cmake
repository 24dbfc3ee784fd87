# Every recorded replay in tests/replays (LevelN_clear.txt, LevelN_stars.txt, LevelN_bonus.txt) is a
# test named replay_LevelN_KIND: played headless on level N, it must still do what its name says
# (tests/checks/replay.py). The folder is globbed when CMake configures; a new replay is picked up
# by the next configure.
file(GLOB replay_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/replays/Level*.txt)
foreach(script ${replay_scripts})
  get_filename_component(replay_name ${script} NAME_WE)
  if(replay_name MATCHES "^Level[1-9][0-9]*_(clear|stars|bonus)$")
    add_test(NAME replay_${replay_name}
             COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/checks/replay.py $<TARGET_FILE:castlerun> ${script})
    set_tests_properties(replay_${replay_name} PROPERTIES TIMEOUT 120 LABELS replay)
  else()
    message(WARNING "tests/replays/${replay_name}.txt: not a replay name (LevelN_clear, LevelN_stars, LevelN_bonus); not run")
  endif()
endforeach()

# The checker itself: a run that only clears level 1, named as a bonus replay, is refused for the
# reason the name gives.
add_test(NAME replay_checker_refuses_a_run_that_misses_the_bonus_area
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/checks/replay.py $<TARGET_FILE:castlerun>
                 ${CMAKE_SOURCE_DIR}/tests/data/replay_checker/Level1_bonus.txt)
set_tests_properties(replay_checker_refuses_a_run_that_misses_the_bonus_area PROPERTIES
                     PASS_REGULAR_EXPRESSION "never went through the bonus area" TIMEOUT 120)
