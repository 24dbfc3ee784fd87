# Fuzz targets: each fuzz/fuzz_NAME.cpp defines LLVMFuzzerTestOneInput.
#   cmake -DCASTLE_FUZZ=ON (clang): the targets are built for libFuzzer, and nothing else is built.
#   any other build: each target is built as a replayer, and ctest replays its regression cases
#   and seeds (fuzz_NAME_replay); the bounded fuzzing runs (fuzz_NAME) make their own clang build
#   through scripts/fuzz and are skipped where clang or libFuzzer is missing.
file(GLOB FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
set(CASTLE_FUZZ_SECONDS 60 CACHE STRING "How long ctest fuzzes each target")
foreach(source ${FUZZ_TARGET_SOURCES})
  get_filename_component(target ${source} NAME_WE)
  if(CASTLE_FUZZ)
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE castle_app)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target}_replay ${source} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${target}_replay PRIVATE castle_app)
    add_test(NAME ${target}_replay
      COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/fuzz --replay ${target} $<TARGET_FILE:${target}_replay>
              ${CMAKE_BINARY_DIR}/fuzz-seeds)
    add_test(NAME ${target}
      COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/fuzz ${target} ${CASTLE_FUZZ_SECONDS} ${CMAKE_BINARY_DIR}/fuzz-clang
              ${CMAKE_BINARY_DIR}/fuzz-seeds)
    # the first of them builds the fuzzers (a few minutes), the others wait for it
    set_tests_properties(${target} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 2400 LABELS fuzz)
  endif()
endforeach()
