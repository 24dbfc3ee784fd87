# The browser build, configured by scripts/build-web with Emscripten's toolchain.
include(${CMAKE_CURRENT_LIST_DIR}/WebDeps.cmake)

# Routines hand over to each other by tail calls (a resumed coroutine returns the next one).
add_compile_options(-mtail-call)
set(CASTLE_DEPS castle_web_deps)
set(CASTLE_ASSETS "/assets")  # packed into castlerun's .data file, see below

# Emscripten's linker runs JavaScript tools that need Debian's node modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

set(CASTLE_WEB_DIR "${CMAKE_SOURCE_DIR}/src/platform/web")

# The page: the compiler writes index.html, index.js, index.wasm and index.data (the assets) into
# page/; src/platform/web/site.py then makes the build folder the site a static host serves:
# index.html, game-VERSION/ (the versioned files, with their .gz forms), the service worker,
# the manifest and the icons (assets/web, which the data file leaves out).
function(castle_web_page target)
  # SDL's own JavaScript calls these helpers of Emscripten's library (a file: '$' would meet a shell).
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/page")
  target_link_options(${target} PRIVATE
    -mtail-call
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sMAX_WEBGL_VERSION=2
    -sMINIFY_HTML=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\"]"
    -lidbfs.js
    --pre-js "${CASTLE_WEB_DIR}/pre.js"
    --shell-file "${CASTLE_WEB_DIR}/shell.html"
    --exclude-file "${CMAKE_SOURCE_DIR}/assets/web"
    --preload-file "${CMAKE_SOURCE_DIR}/assets@/assets")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND /usr/bin/python3 "${CASTLE_WEB_DIR}/site.py" "${CMAKE_BINARY_DIR}/page" "${CMAKE_BINARY_DIR}"
            "${CMAKE_SOURCE_DIR}/assets/web" "${CASTLE_WEB_DIR}"
    VERBATIM)
  # Relink when the page, its script or an asset changes.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CASTLE_WEB_DIR}/pre.js" "${CASTLE_WEB_DIR}/shell.html" "${CASTLE_WEB_DIR}/sw.js"
    "${CASTLE_WEB_DIR}/manifest.webmanifest" "${CASTLE_WEB_DIR}/site.py" ${assets})
endfunction()
