# The browser build's page in headless Chromium: level 1 plays, the picture is not blank, saved
# progress survives a reload. Skipped until `make web` has built build-web/.
add_test(NAME web_page_plays_in_browser
  COMMAND sh -c "command -v node >/dev/null || { echo 'SKIP: node is not installed'; exit 77; }; \
exec node '${CMAKE_SOURCE_DIR}/tests/web/browser_test.js' '${CMAKE_SOURCE_DIR}/build-web'")
# It measures load times against the page's goals (first frame on a slow link, the second visit), so it
# runs alone: beside the fuzzers and the soak the machine is too busy for those figures to mean anything.
set_tests_properties(web_page_plays_in_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE)
