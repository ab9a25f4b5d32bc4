# Breeding by eye in the real window: a bred key script against the headless run, and a
# person's F3, click and keys on a virtual X display.
find_program(XVFB_PROGRAM Xvfb)
find_program(XDOTOOL_PROGRAM xdotool)
find_program(IMPORT_PROGRAM import)
if(CODON_WITH_SDL AND CODON_WITH_TESTS AND XVFB_PROGRAM AND XDOTOOL_PROGRAM AND IMPORT_PROGRAM)
  add_test(NAME window_breeding_by_eye
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/breeding_test.sh
            $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
  # A safety net against a hung display, not a measure of speed.
  set_tests_properties(window_breeding_by_eye PROPERTIES LABELS window RESOURCE_LOCK window_display TIMEOUT 180)
endif()
