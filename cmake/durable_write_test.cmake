# The program's file replacements watched under strace: each temporary file is synced before it
# is renamed over its target, and the folder after. Registered where strace is installed.
if(CODON_WITH_TESTS)
  find_program(STRACE_PROGRAM strace)
  if(STRACE_PROGRAM)
    add_test(NAME genefile_replacements_are_synced_before_the_rename
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/genefile/durable_write_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    set_tests_properties(genefile_replacements_are_synced_before_the_rename PROPERTIES LABELS genefile TIMEOUT 120)
  else()
    message(STATUS "Durable-write test skipped: it needs strace")
  endif()
endif()
