# Every shipped level map must load cleanly in the game's own loader: `castlerun --check-map` exits 0.
# The maps are globbed when CMake configures; a new map is picked up by the next configure.
#
# Run as a script (cmake -DCASTLERUN=... -DWORK=... -P checkmap.cmake) this file checks the checker
# itself: what a valid map prints, how invalid map data and an unreadable file are reported.
if(CMAKE_SCRIPT_MODE_FILE)
  set(header [=[<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="4" height="2" tilewidth="32" tileheight="32">
 <tileset firstgid="1" name="desert" tilewidth="32" tileheight="32" tilecount="64" columns="8">
  <image source="Tileset_1.png" width="256" height="256"/>
 </tileset>
 <layer id="1" name="main" width="4" height="2">
  <data encoding="csv">1,2,3,0,0,0,0,9</data>
 </layer>
 <objectgroup id="2" name="physics">
  <object id="1" x="0" y="32" width="128" height="32"/>
 </objectgroup>
]=])
  file(MAKE_DIRECTORY ${WORK})

  # A valid map: facts, respawn point, colliders and every placement in creation order.
  file(WRITE ${WORK}/Level2.tmx "${header}" [=[ <objectgroup id="3" name="player">
  <object id="2" x="64" y="416"/>
 </objectgroup>
 <objectgroup id="4" name="bonus_blocks">
  <object id="3" x="96" y="320"><properties><property name="1" value="mush"/></properties></object>
 </objectgroup>
 <objectgroup id="5" name="hidden_bonus_level">
  <object id="4" x="320" y="0"><properties><property name="1" value="fall"/></properties></object>
  <object id="5" x="960" y="0"><properties><property name="1" value="exit"/></properties></object>
 </objectgroup>
 <objectgroup id="6" name="enemies">
  <object id="6" x="640" y="32"><properties><property name="1" value="sea_fish"/></properties></object>
 </objectgroup>
 <objectgroup id="7" name="enemies_obstacles">
  <object id="7" x="1280" y="64"/>
 </objectgroup>
</map>
]=])
  execute_process(COMMAND ${CASTLERUN} --check-map ${WORK}/Level2.tmx
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "valid map: exit ${rc}, stderr: ${err}")
  endif()
  set(expected
    "mapName=Tileset_1.png" "isSea=ON" "levelIndex=2" "timeLimit=300" "spawnPlayerPosition=[2,-13,0]" "respawnPoint=[2,-13,0]"
    "fallPosition=[10,0,0]" "spawnPosition=[0,0,0]" "exitPosition=[30,0,0]" "firstEnemyObstacle=[40,-2,0]"
    "colliders physics=1" "placements 0 template=playerPre" "placements 1 group=bonus_blocks"
    "placements 1 position=[3,-10,0]" "placements 1 currentBlockType=1" "placements 1 currentItemGenerateType=3"
    "placements 2 template=hidenBlockPre" "placements 2 currentType=EXIT" "placements 3 template=fishSeaPre"
    "placements 4 template=waterTemplate" "placements 5 template=enemyObstacle")
  foreach(item ${expected})
    string(REGEX MATCH "^(.*)=(.*)$" _ "${item}")
    set(want "${CMAKE_MATCH_2}")
    string(REPLACE " " ";" path "${CMAKE_MATCH_1}")
    string(JSON got ERROR_VARIABLE problem GET "${out}" ${path})
    if(problem OR NOT got STREQUAL want)
      string(REGEX REPLACE "[ \n]" "" got "${got}")
    endif()
    if(problem OR NOT got STREQUAL want)
      message(FATAL_ERROR "valid map: ${CMAKE_MATCH_1} is '${got}', expected '${want}' ${problem}\n${out}")
    endif()
  endforeach()
  string(JSON count LENGTH "${out}" placements)
  if(NOT count EQUAL 6)
    message(FATAL_ERROR "valid map: ${count} placements, expected 6\n${out}")
  endif()

  # Invalid map data: exit 1, FILE:LINE: message on stderr, and what came before it still listed.
  file(WRITE ${WORK}/Level1.tmx "${header}" [=[ <objectgroup id="3" name="coins">
  <object id="2" x="64" y="0"/>
  <object id="3" y="0"/>
  <object id="4" x="128" y="0"/>
 </objectgroup>
</map>
]=])
  execute_process(COMMAND ${CASTLERUN} --check-map ${WORK}/Level1.tmx
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "^${WORK}/Level1.tmx:14: [^\n]*\"x\"")
    message(FATAL_ERROR "invalid map: exit ${rc}, stderr: ${err}")
  endif()
  string(JSON count LENGTH "${out}" placements)
  string(JSON ok GET "${out}" ok)
  if(NOT count EQUAL 1 OR ok)
    message(FATAL_ERROR "invalid map: ${count} placements, ok ${ok}\n${out}")
  endif()

  # No such file: exit 1, the message on stderr, and still one document.
  execute_process(COMMAND ${CASTLERUN} --check-map ${WORK}/NoSuchMap.tmx
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JSON error ERROR_VARIABLE problem GET "${out}" error)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "NoSuchMap.tmx: cannot read" OR problem)
    message(FATAL_ERROR "missing file: exit ${rc}, stderr: ${err}, stdout: ${out}")
  endif()
  return()
endif()

file(GLOB SHIPPED_MAPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Resources/*.tmx)
foreach(map ${SHIPPED_MAPS})
  get_filename_component(map_name ${map} NAME_WE)
  add_test(NAME checkmap_${map_name} COMMAND castlerun --check-map ${map})
endforeach()
if(NOT SHIPPED_MAPS)
  add_test(NAME checkmap_no_maps COMMAND ${CMAKE_COMMAND} -E echo "no shipped maps in assets/Resources")
endif()
add_test(NAME checkmap_reports_facts_and_invalid_data
  COMMAND ${CMAKE_COMMAND} -DCASTLERUN=$<TARGET_FILE:castlerun> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/checkmap-fixtures
          -P ${CMAKE_CURRENT_LIST_FILE})
