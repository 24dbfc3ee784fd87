# Level maps: the shipped TMX files must be what the map builder makes of their drawings, every level must be
# finishable by the builder's jump model, and the real Tiled must read every map (skipped without Tiled).
add_test(NAME maps_match_drawings
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/mapbuild.py --check)
add_test(NAME maps_finishable
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/mapbuild.py --lint)
add_test(NAME maps_read_by_tiled
  COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check_maps_with_tiled.sh)
# The same maps with base64, base64+zlib and base64+gzip tile data must read (and round-trip) in Tiled too.
add_test(NAME maps_encodings_read_by_tiled
  COMMAND sh -c "command -v tiled >/dev/null || { echo 'SKIP: tiled is not installed'; exit 77; }; \
t=$(mktemp -d) && trap 'rm -rf \"$t\"' EXIT && for e in base64 zlib gzip; do \
/usr/bin/python3 '${CMAKE_SOURCE_DIR}/tools/mapbuild.py' --encoding $e -o \"$t/$e\" >/dev/null || exit 1; \
sh '${CMAKE_SOURCE_DIR}/tools/check_maps_with_tiled.sh' \"$t/$e\"/*.tmx || exit 1; done")
set_tests_properties(maps_read_by_tiled maps_encodings_read_by_tiled PROPERTIES SKIP_RETURN_CODE 77)
# What lies in the rows under the HUD and the ad banner (rows 0 to 3) is named with its cell by the lint;
# the row below them, and the bonus room's arrival point, are left alone.
add_test(NAME maps_lint_names_what_the_hud_covers
  COMMAND sh -c "out=$(/usr/bin/python3 '${CMAKE_SOURCE_DIR}/tools/mapbuild.py' --lint \
'${CMAKE_SOURCE_DIR}/tests/data/map_under_the_hud.txt' 2>&1); rc=$?; echo \"$out\"; [ $rc -eq 1 ] && \
for w in 'a coin at column 4, row 1' 'a bonus block at column 6, row 2' 'a block at column 8, row 3' 'a passage at column 14, row 2'; do \
echo \"$out\" | grep -q \"map_under_the_hud.txt: $w is under the HUD\" || { echo \"missing: $w\"; exit 1; }; done && \
[ $(echo \"$out\" | grep -c 'under the HUD') -eq 4 ]")
# The lint follows moving platforms: a lake no jump crosses is crossed on its ferries and a wall no jump
# gets up is climbed on its lift; without them the same drawing cannot be finished.
add_test(NAME maps_lint_follows_the_rides
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/mapbuild.py --lint ${CMAKE_SOURCE_DIR}/tests/data/lint/ferries.txt)
foreach(ride h v)
  add_test(NAME maps_lint_without_the_rides_${ride}
    COMMAND sh -c "t=$(mktemp -d) && trap 'rm -rf \"$t\"' EXIT && \
sed -e '/^\\[grid\\]/,$ s/${ride}/./g' '${CMAKE_SOURCE_DIR}/tests/data/lint/ferries.txt' > \"$t/Level1.txt\" && \
/usr/bin/python3 '${CMAKE_SOURCE_DIR}/tools/mapbuild.py' --lint \"$t/Level1.txt\"")
  set_tests_properties(maps_lint_without_the_rides_${ride} PROPERTIES PASS_REGULAR_EXPRESSION "the finish cannot be reached")
endforeach()
