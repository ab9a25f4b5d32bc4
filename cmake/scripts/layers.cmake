# The rule of the house: a room includes only itself and the rooms below it. The check runs
# before any room is compiled, so an upward include stops the build with the file and line.
set(CODON_LAYER_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/check_layers.cmake)
file(GLOB_RECURSE CODON_LAYER_INPUTS CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/layers.checked
  COMMAND ${CMAKE_COMMAND} -DCODON_SRC=${CMAKE_CURRENT_SOURCE_DIR}/src -P ${CODON_LAYER_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/generated/layers.checked
  DEPENDS ${CODON_LAYER_SCRIPT} ${CODON_LAYER_INPUTS}
  COMMENT "Checking that no include reaches up the house")
add_custom_target(codon_layer_check DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/generated/layers.checked)
