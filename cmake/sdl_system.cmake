# The window front-end loads the sound library at run time to quiet it.
if(TARGET codon_sdl_libraries)
  target_link_libraries(codon_sdl_libraries INTERFACE ${CMAKE_DL_LIBS})
endif()
