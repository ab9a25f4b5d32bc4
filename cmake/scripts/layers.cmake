# The rule of the house: a room includes only itself and the rooms below it, and links just the
# rooms its includes need. The checks run before any room is compiled, so an upward include, or a
# link list that does not match the includes, stops the build with the file and line.
set(CODON_LAYER_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/check_layers.cmake)
set(CODON_LINK_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/check_links.cmake)
# Every room's folder, files and links as its codon_room() call left them, written once the whole
# build is configured, for the link check to read.
set(CODON_ROOM_LINKS ${CMAKE_CURRENT_BINARY_DIR}/generated/room_links.cmake)
file(GLOB_RECURSE CODON_LAYER_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/layers.checked
  COMMAND ${CMAKE_COMMAND} -DCODON_SRC=${CMAKE_CURRENT_SOURCE_DIR}/src -P ${CODON_LAYER_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/generated/layers.checked
  DEPENDS ${CODON_LAYER_SCRIPT} ${CODON_LAYER_INPUTS}
  COMMENT "Checking that no include reaches up the house")
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/links.checked
  COMMAND ${CMAKE_COMMAND} -DCODON_SRC=${CMAKE_CURRENT_SOURCE_DIR}/src -DCODON_ROOM_LINKS=${CODON_ROOM_LINKS}
          -P ${CODON_LINK_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/generated/links.checked
  DEPENDS ${CODON_LINK_SCRIPT} ${CODON_ROOM_LINKS} ${CODON_LAYER_INPUTS}
  COMMENT "Checking that each room links just what its includes need")
add_custom_target(codon_layer_check DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/generated/layers.checked
  ${CMAKE_CURRENT_BINARY_DIR}/generated/links.checked)

function(codon_write_room_links)
  get_property(rooms GLOBAL PROPERTY CODON_ROOMS)
  # Targets that stand for a room under another name.
  set(text "set(codon_rooms ${rooms})\nset(codon_room_aliases codon_core=codon_evolution")
  if(TARGET codon_sdl)
    string(APPEND text " codon_sdl=codon_sdl_objects")
  endif()
  string(APPEND text ")\n")
  foreach(room ${rooms})
    get_target_property(folder ${room} CODON_ROOM_FOLDER)
    get_target_property(only ${room} CODON_ROOM_ONLY)
    get_target_property(headers_from ${room} CODON_ROOM_HEADERS_FROM)
    codon_room_links(links ${room})
    foreach(value only headers_from)
      if(NOT ${value})
        set(${value} "")
      endif()
    endforeach()
    list(TRANSFORM only PREPEND ${folder}/)
    string(APPEND text "set(${room}_folder ${folder})\nset(${room}_files ${only})\n"
      "set(${room}_links ${links})\nset(${room}_headers_from ${headers_from})\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CODON_ROOM_LINKS} CONTENT "${text}" @ONLY)
  # The rooms the page is built from, for the browser build.
  if(TARGET codon_page)
    codon_rooms_under(page_rooms codon_page)
    set(page_folders "")
    foreach(room ${page_rooms})
      get_target_property(folder ${room} CODON_ROOM_FOLDER)
      list(APPEND page_folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES page_folders)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/page_rooms.cmake
      CONTENT "# Written by the native build: the folders of src/ the page is built from.\nset(CODON_PAGE_ROOMS ${page_folders})\n" @ONLY)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL codon_write_room_links)
