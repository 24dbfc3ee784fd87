# A short soak under ctest: every shipped level, a few hundred frames of random play each, in an
# address- and undefined-behaviour-sanitized build of its own (build/soak). `make soak` plays longer.
add_test(NAME soak_short
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/soak --frames 4000 --build ${CMAKE_BINARY_DIR}/soak --jobs 4)
set_tests_properties(soak_short PROPERTIES TIMEOUT 2400 LABELS soak)
