# The window front-end runs the program on a thread of its own.
if(TARGET codon_sdl)
  target_link_libraries(codon_sdl PUBLIC Threads::Threads)
endif()
