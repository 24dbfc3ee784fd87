# An input script replayed in a window gives the same run as without one (skipped without Xvfb).
add_test(NAME window_replay COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/checks/window_replay.py
         $<TARGET_FILE:castlerun> ${CMAKE_SOURCE_DIR}/tests/data/run_right.txt)
set_tests_properties(window_replay PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
