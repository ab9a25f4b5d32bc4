# A gene file dropped onto the window under a virtual X display: the run ends as at the break
# key and the program starts again on the gene. A small X client drops the file as a file
# manager would.
if(CODON_WITH_SDL AND CODON_WITH_TESTS)
  find_package(X11 QUIET)
  find_program(XVFB_PROGRAM Xvfb)
  find_program(XDOTOOL_PROGRAM xdotool)
  if(X11_FOUND AND XVFB_PROGRAM AND XDOTOOL_PROGRAM)
    add_executable(drop_file tests/window/drop_file.cpp)
    target_link_libraries(drop_file PRIVATE X11::X11)
    add_test(NAME window_dropped_gene_starts_a_new_run
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/drop_test.sh
              $<TARGET_FILE:codon-garden> $<TARGET_FILE:drop_file> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    # A safety net against a hung display, not a measure of speed.
    set_tests_properties(window_dropped_gene_starts_a_new_run PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 180)
  else()
    message(STATUS "Window drop test skipped: it needs Xlib, Xvfb and xdotool")
  endif()
endif()
