# A signal raised while the program's libraries are still being started, by a library loaded
# before them: the program must take it as a break, its handlers being the first thing it runs.
# Not in the sanitizer builds, whose runtime must be the first library loaded.
if(CODON_WITH_TESTS AND NOT CODON_SANITIZE AND NOT CODON_FUZZ)
  add_library(codon_early_signal_preload MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/early_signal_preload.c)
  add_test(NAME app_signal_while_the_libraries_start
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/early_signal_test.sh
            $<TARGET_FILE:codon-garden> $<TARGET_FILE:codon_early_signal_preload>)
  set_tests_properties(app_signal_while_the_libraries_start PROPERTIES LABELS app TIMEOUT 60)
endif()
