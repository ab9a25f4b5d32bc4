# The window front-end runs the program on a thread of its own.
if(TARGET codon_sdl_libraries)
  target_link_libraries(codon_sdl_libraries INTERFACE Threads::Threads)
endif()
