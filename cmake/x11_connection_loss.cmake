# The window ends cleanly when its X display goes away: Xlib's handlers, where Xlib is found.
if(TARGET codon_sdl)
  find_package(X11 QUIET)
  if(X11_FOUND)
    # The window's code is built once, for the module and the tests' library alike.
    target_link_libraries(codon_sdl_libraries INTERFACE X11::X11)
    target_compile_definitions(codon_sdl_objects PRIVATE CODON_WITH_X11=1)
  else()
    message(STATUS "Xlib not found: a window whose display goes away ends as Xlib ends it")
  endif()
endif()

# Ending the window from outside under a virtual X display.
if(TARGET codon_sdl AND CODON_WITH_TESTS)
  if(NOT X11_FOUND)
    codon_missing_test_tools("The window-killed test" "Xlib (libx11-dev)")
  endif()
  codon_find_test_tools(have_tools "The window-killed test" Xvfb xdotool xdpyinfo xwininfo)
  if(X11_FOUND AND have_tools)
    add_test(NAME window_ended_from_outside_keeps_the_reference
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/window_killed_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    codon_window_test_properties(window_ended_from_outside_keeps_the_reference 180)
  endif()
endif()
