# The window tests that need small X clients of their own, under a virtual X display:
# - the window's endings (closing the window and SIGTERM each leave a recovery copy of the
#   reference of that moment; a client asks the window to close, as a window manager would);
# - the start watched from the root window: one window shown, none destroyed;
# - a gene file dropped onto the window (a client drops it as a file manager would): the run ends
#   as at the break key and the program starts again on the gene.
if(CODON_WITH_SDL AND CODON_WITH_TESTS)
  find_package(X11 QUIET)
  set(tests "The window endings, window-made-once and drop tests")
  if(NOT X11_FOUND)
    codon_missing_test_tools("${tests}" "Xlib (libx11-dev)")
  endif()
  codon_find_test_tools(have_tools "${tests}" Xvfb xdotool xdpyinfo xwininfo xprop)
  if(X11_FOUND AND have_tools)
    # name: the test; client: the X client built from tests/window/<client>.cpp; script: the
    # test script in tests/window/, given the program, the client and the samples folder.
    function(codon_x_client_window_test name client script)
      if(NOT TARGET ${client})
        add_executable(${client} tests/window/${client}.cpp)
        target_link_libraries(${client} PRIVATE X11::X11)
      endif()
      add_test(NAME ${name}
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/${script}
                $<TARGET_FILE:codon-garden> $<TARGET_FILE:${client}> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
      codon_window_test_properties(${name} 180)
    endfunction()
    codon_x_client_window_test(window_endings_keep_the_reference close_request window_endings_test.sh)
    codon_x_client_window_test(window_made_once window_watch window_made_once_test.sh)
    codon_x_client_window_test(window_dropped_gene_starts_a_new_run drop_file drop_test.sh)
  endif()
endif()
