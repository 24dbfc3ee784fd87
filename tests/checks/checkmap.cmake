# Every shipped level map must load cleanly in the game's own loader: `castlerun --check-map` exits 0.
# The maps are globbed when CMake configures; a new map is picked up by the next configure.
file(GLOB SHIPPED_MAPS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Resources/*.tmx)
foreach(map ${SHIPPED_MAPS})
  get_filename_component(map_name ${map} NAME_WE)
  add_test(NAME checkmap_${map_name} COMMAND castlerun --check-map ${map})
endforeach()
if(NOT SHIPPED_MAPS)
  add_test(NAME checkmap_no_maps COMMAND ${CMAKE_COMMAND} -E echo "no shipped maps in assets/Resources")
endif()
