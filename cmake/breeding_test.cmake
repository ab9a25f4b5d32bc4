# Breeding by eye in the real window: a bred key script against the headless run, and a
# person's F3, click and keys on a virtual X display.
if(CODON_WITH_SDL AND CODON_WITH_TESTS)
  codon_find_test_tools(have_tools "The breeding window test" Xvfb xdotool xdpyinfo xwininfo xprop import)
endif()
if(CODON_WITH_SDL AND CODON_WITH_TESTS AND have_tools)
  add_test(NAME window_breeding_by_eye
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/breeding_test.sh
            $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
  codon_window_test_properties(window_breeding_by_eye 180)
endif()
