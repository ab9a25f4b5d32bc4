# The tests of the real window. The refusal without a display needs nothing more than the
# program; the tests on a virtual X display are registered when the tools they drive are
# installed: Xvfb (xvfb), xdotool, import and convert (imagemagick), xdpyinfo, xprop and xwininfo
# (x11-utils), and for the desktop tests the window manager openbox. They take turns
# (codon_window_test_properties).
if(CODON_WITH_SDL AND CODON_WITH_TESTS)
  add_test(NAME window_refused_without_a_display
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/no_display_test.sh
            $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
  codon_window_test_properties(window_refused_without_a_display 120)

  # Every test on a virtual display starts it with Xvfb and waits for it with xdpyinfo.
  codon_find_test_tools(have_display "The window-against-headless test" Xvfb xdpyinfo)
  if(have_display)
    add_test(NAME window_run_matches_headless_run
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/window_matches_headless_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    codon_window_test_properties(window_run_matches_headless_run 240)
  endif()
  codon_find_test_tools(have_tools "The window, insight-panel and captions tests"
    Xvfb xdpyinfo xdotool xwininfo xprop import convert)
  if(have_tools)
    add_test(NAME window_opens_shows_menu_and_quits
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/window_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    codon_window_test_properties(window_opens_shows_menu_and_quits 120)
    add_test(NAME window_insight_panel_leaves_the_run_as_it_is
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/insight_panel_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    codon_window_test_properties(window_insight_panel_leaves_the_run_as_it_is 120)
    add_test(NAME window_captions_leave_the_screen_as_it_is
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/captions_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    codon_window_test_properties(window_captions_leave_the_screen_as_it_is 120)
  endif()
  set(WINDOW_CHECKS pace held_keys recording_title)
  # Full screen, the frame and the least size need a window manager to answer them.
  codon_find_test_tools(have_manager "The window desktop and full-screen tests" openbox)
  if(have_manager)
    list(APPEND WINDOW_CHECKS desktop bell_and_full_screen closed_under_a_manager)
  endif()
  codon_find_test_tools(have_tools "The window pace, held-key and desktop tests"
    Xvfb xdpyinfo xdotool xwininfo xprop import)
  if(have_tools)
    foreach(check ${WINDOW_CHECKS})
      add_test(NAME window_${check}
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/${check}_test.sh
                $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
      codon_window_test_properties(window_${check} 180)
    endforeach()
  endif()
endif()
