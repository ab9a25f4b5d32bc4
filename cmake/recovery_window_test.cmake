# The window tests that need small X clients of their own: the window's endings (closing the
# window and SIGTERM each leave a recovery copy of the reference of that moment; a client asks
# the window to close, as a window manager would), and the start watched from the root window.
if(CODON_WITH_SDL AND CODON_WITH_TESTS)
  find_package(X11 QUIET)
  find_program(XVFB_PROGRAM Xvfb)
  find_program(XDOTOOL_PROGRAM xdotool)
  if(X11_FOUND AND XVFB_PROGRAM AND XDOTOOL_PROGRAM)
    add_executable(close_request tests/window/close_request.cpp)
    target_link_libraries(close_request PRIVATE X11::X11)
    add_test(NAME window_endings_keep_the_reference
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/window_endings_test.sh
              $<TARGET_FILE:codon-garden> $<TARGET_FILE:close_request> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    # A safety net against a hung display, not a measure of speed.
    set_tests_properties(window_endings_keep_the_reference PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 180)
    # The start watched from the root window: one window shown, none destroyed.
    add_executable(window_watch tests/window/window_watch.cpp)
    target_link_libraries(window_watch PRIVATE X11::X11)
    add_test(NAME window_made_once
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/window_made_once_test.sh
              $<TARGET_FILE:codon-garden> $<TARGET_FILE:window_watch> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    set_tests_properties(window_made_once PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 180)
  else()
    message(STATUS "Window endings and window-made-once tests skipped: they need Xlib, Xvfb and xdotool")
  endif()
endif()
