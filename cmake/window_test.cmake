# The tests of the real window. The refusal without a display needs nothing more than the
# program; the tests on a virtual X display are registered when the tools they drive are
# installed: Xvfb (xvfb), xdotool, import (imagemagick), xprop and xwininfo (x11-utils), and for
# the desktop test the window manager openbox. They take turns: several windows driven by timing
# at once on a busy machine would test the machine more than the window.
if(CODON_WITH_SDL AND CODON_WITH_TESTS)
  add_test(NAME window_refused_without_a_display
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/no_display_test.sh
            $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
  set_tests_properties(window_refused_without_a_display PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 120)

  find_program(XVFB_PROGRAM Xvfb)
  find_program(XDOTOOL_PROGRAM xdotool)
  find_program(IMPORT_PROGRAM import)
  find_program(XPROP_PROGRAM xprop)
  if(XVFB_PROGRAM)
    add_test(NAME window_run_matches_headless_run
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/window_matches_headless_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    # A safety net against a hung display, not a measure of speed.
    set_tests_properties(window_run_matches_headless_run PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 240)
  else()
    message(STATUS "Window-against-headless test skipped: it needs Xvfb")
  endif()
  if(XVFB_PROGRAM AND XDOTOOL_PROGRAM AND IMPORT_PROGRAM)
    add_test(NAME window_opens_shows_menu_and_quits
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/window_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    # A safety net against a hung display, not a measure of speed.
    set_tests_properties(window_opens_shows_menu_and_quits PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 120)
    add_test(NAME window_insight_panel_leaves_the_run_as_it_is
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/insight_panel_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    set_tests_properties(window_insight_panel_leaves_the_run_as_it_is PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 120)
    add_test(NAME window_captions_leave_the_screen_as_it_is
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/captions_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    set_tests_properties(window_captions_leave_the_screen_as_it_is PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 120)
  else()
    message(STATUS "Window test skipped: it needs Xvfb, xdotool and ImageMagick's import")
  endif()
  find_program(OPENBOX_PROGRAM openbox)
  set(WINDOW_CHECKS pace held_keys)
  if(OPENBOX_PROGRAM)
    # Full screen, the frame and the least size need a window manager to answer them.
    list(APPEND WINDOW_CHECKS desktop bell_and_full_screen)
  else()
    message(STATUS "Window desktop test skipped: it needs openbox")
  endif()
  if(XVFB_PROGRAM AND XDOTOOL_PROGRAM AND IMPORT_PROGRAM AND XPROP_PROGRAM)
    foreach(check ${WINDOW_CHECKS})
      add_test(NAME window_${check}
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/${check}_test.sh
                $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
      # A safety net against a hung display, not a measure of speed.
      set_tests_properties(window_${check} PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 180)
    endforeach()
  else()
    message(STATUS "Window pace, held-key and desktop tests skipped: they need Xvfb, xdotool, import and xprop")
  endif()
endif()
