# The libraries of the web build, compiled from Debian's source packages with Emscripten.
# scripts/build-web unpacks the sources into CASTLE_WEB_SOURCES (one folder per package, as
# `apt-get source` names them). Only what the game uses is built: PNG pictures (SDL_image's own
# stb reader and writer), Ogg Vorbis and WAV sounds (SDL_mixer with its bundled stb_vorbis
# decoder, no other codec), TrueType text (FreeType's
# TrueType driver, autofitter and smooth renderer), and SDL's Emscripten backends.
#
# Result: the target castle_web_deps, standing in for the pkg-config modules of the native build.

set(CASTLE_WEB_SOURCES "" CACHE PATH "Folder with the unpacked Debian source packages")
if(NOT IS_DIRECTORY "${CASTLE_WEB_SOURCES}")
  message(FATAL_ERROR "CASTLE_WEB_SOURCES (${CASTLE_WEB_SOURCES}) is not a folder: run `make web`")
endif()

# The unpacked source of a Debian package, e.g. libsdl2-2.26.5+dfsg for libsdl2.
function(castle_web_source var package)
  file(GLOB dirs LIST_DIRECTORIES true "${CASTLE_WEB_SOURCES}/${package}-[0-9]*")
  list(FILTER dirs EXCLUDE REGEX "\\.(tar|dsc|diff)")
  list(LENGTH dirs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one unpacked source of ${package} in ${CASTLE_WEB_SOURCES}, found: ${dirs}")
  endif()
  set(${var} "${dirs}" PARENT_SCOPE)
endfunction()

# A static library of third-party code: optimised, and its warnings are not ours to fix. The
# libraries that run every frame (SDL's renderer and mixer, Box2D) are built for speed; the
# others only load things (pictures, fonts, maps, saved progress), so they are built for size,
# which is what the first visit downloads.
function(castle_web_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE -w -Os)
endfunction()
function(castle_web_fast_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE -w -O2)
endfunction()

castle_web_source(SDL2_DIR libsdl2)
castle_web_source(SDL2_IMAGE_DIR libsdl2-image)
castle_web_source(SDL2_MIXER_DIR libsdl2-mixer)
castle_web_source(SDL2_TTF_DIR libsdl2-ttf)
castle_web_source(FREETYPE_DIR freetype)
castle_web_source(ZLIB_DIR zlib)
castle_web_source(BOX2D_DIR box2d)
castle_web_source(PUGIXML_DIR pugixml)
castle_web_source(CLIPPER_DIR libpolyclipping)
set(SQLITE_AMALGAMATION "${CASTLE_WEB_SOURCES}/sqlite3-amalgamation")

# SDL: its own Emscripten configuration (include/SDL_config_emscripten.h), no threads.
set(sdl "${SDL2_DIR}/src")
set(sdl_globs "${sdl}/*.c")
foreach(part atomic audio audio/emscripten audio/dummy audio/disk cpuinfo dynapi events file
             filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten joystick/virtual
             libm loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten
             render render/software render/opengles2 sensor sensor/dummy stdlib thread thread/generic
             timer timer/unix video video/emscripten video/dummy video/yuv2rgb)
  list(APPEND sdl_globs "${sdl}/${part}/*.c")
endforeach()
file(GLOB SDL2_SOURCES ${sdl_globs})
castle_web_fast_library(web_sdl2 ${SDL2_SOURCES})
target_include_directories(web_sdl2 PUBLIC "${SDL2_DIR}/include")
target_include_directories(web_sdl2 PRIVATE "${SDL2_DIR}/src/video/khronos")

file(GLOB ZLIB_SOURCES "${ZLIB_DIR}/*.c")
castle_web_library(web_zlib ${ZLIB_SOURCES})
target_include_directories(web_zlib PUBLIC "${ZLIB_DIR}")

# SDL_image: every format file is compiled (each is empty unless its format is switched on).
file(GLOB SDL2_IMAGE_SOURCES "${SDL2_IMAGE_DIR}/IMG*.c")
castle_web_library(web_sdl2_image ${SDL2_IMAGE_SOURCES})
target_compile_definitions(web_sdl2_image PRIVATE LOAD_PNG USE_STBIMAGE SDL_IMAGE_SAVE_PNG=1)
target_include_directories(web_sdl2_image PUBLIC "${SDL2_IMAGE_DIR}")
target_link_libraries(web_sdl2_image PUBLIC web_sdl2)

# SDL_mixer: the sounds are Ogg Vorbis, decoded by the stb_vorbis copy in its source (no
# libvorbis): an effect whole when first played, the music as it plays; WAV it reads without a codec.
file(GLOB SDL2_MIXER_SOURCES "${SDL2_MIXER_DIR}/src/*.c" "${SDL2_MIXER_DIR}/src/codecs/*.c")
castle_web_fast_library(web_sdl2_mixer ${SDL2_MIXER_SOURCES})
target_compile_definitions(web_sdl2_mixer PRIVATE MUSIC_OGG OGG_USE_STB)
target_include_directories(web_sdl2_mixer PUBLIC "${SDL2_MIXER_DIR}/include")
target_include_directories(web_sdl2_mixer PRIVATE "${SDL2_MIXER_DIR}/src" "${SDL2_MIXER_DIR}/src/codecs")
target_link_libraries(web_sdl2_mixer PUBLIC web_sdl2)

# FreeType with the modules a TrueType font needs, listed in a module header of our own.
set(ft "${FREETYPE_DIR}/src")
file(WRITE "${CMAKE_BINARY_DIR}/web-include/castle_ftmodule.h"
  "FT_USE_MODULE( FT_Module_Class, autofit_module_class )\n"
  "FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )\n"
  "FT_USE_MODULE( FT_Module_Class, psnames_module_class )\n"
  "FT_USE_MODULE( FT_Module_Class, sfnt_module_class )\n"
  "FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )\n")
castle_web_library(web_freetype
  ${ft}/base/ftbase.c ${ft}/base/ftsystem.c ${ft}/base/ftinit.c ${ft}/base/ftdebug.c
  ${ft}/base/ftbitmap.c ${ft}/base/ftglyph.c ${ft}/base/ftstroke.c ${ft}/base/ftsynth.c
  ${ft}/base/ftbbox.c ${ft}/base/ftmm.c
  ${ft}/autofit/autofit.c ${ft}/truetype/truetype.c ${ft}/psnames/psnames.c ${ft}/sfnt/sfnt.c
  ${ft}/smooth/smooth.c ${ft}/gzip/ftgzip.c)
target_compile_definitions(web_freetype PRIVATE FT2_BUILD_LIBRARY FT_CONFIG_OPTION_SYSTEM_ZLIB
  "FT_CONFIG_MODULES_H=<castle_ftmodule.h>")
target_include_directories(web_freetype PUBLIC "${FREETYPE_DIR}/include")
target_include_directories(web_freetype PRIVATE "${CMAKE_BINARY_DIR}/web-include")
target_link_libraries(web_freetype PRIVATE web_zlib)

castle_web_library(web_sdl2_ttf "${SDL2_TTF_DIR}/SDL_ttf.c")
target_include_directories(web_sdl2_ttf PUBLIC "${SDL2_TTF_DIR}")
target_link_libraries(web_sdl2_ttf PUBLIC web_sdl2 PRIVATE web_freetype)

file(GLOB_RECURSE BOX2D_SOURCES "${BOX2D_DIR}/src/*.cpp")
castle_web_fast_library(web_box2d ${BOX2D_SOURCES})
target_include_directories(web_box2d PUBLIC "${BOX2D_DIR}/include" PRIVATE "${BOX2D_DIR}/src")

castle_web_library(web_pugixml "${PUGIXML_DIR}/src/pugixml.cpp")
target_include_directories(web_pugixml PUBLIC "${PUGIXML_DIR}/src")

# The game includes <polyclipping/clipper.hpp>, as Debian installs it.
configure_file("${CLIPPER_DIR}/cpp/clipper.hpp" "${CMAKE_BINARY_DIR}/web-include/polyclipping/clipper.hpp" COPYONLY)
castle_web_library(web_clipper "${CLIPPER_DIR}/cpp/clipper.cpp")
target_include_directories(web_clipper PUBLIC "${CMAKE_BINARY_DIR}/web-include")

castle_web_library(web_sqlite "${SQLITE_AMALGAMATION}/sqlite3.c")
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION)
target_include_directories(web_sqlite PUBLIC "${SQLITE_AMALGAMATION}")

add_library(castle_web_deps INTERFACE)
target_link_libraries(castle_web_deps INTERFACE web_sdl2_image web_sdl2_mixer web_sdl2_ttf web_freetype
  web_sdl2 web_box2d web_pugixml web_clipper web_sqlite web_zlib)
