# The window front-end loads the sound library at run time to quiet it.
if(TARGET codon_sdl)
  target_link_libraries(codon_sdl PUBLIC ${CMAKE_DL_LIBS})
endif()
