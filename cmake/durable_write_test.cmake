# The program's file replacements watched under strace: each temporary file is synced before it
# is renamed over its target, and the folder after: the one test that sees a missing fsync.
if(CODON_WITH_TESTS)
  codon_find_test_tools(have_strace "The durable-write test" strace)
  if(have_strace)
    add_test(NAME genefile_replacements_are_synced_before_the_rename
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/genefile/durable_write_test.sh
              $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR}/samples)
    set_tests_properties(genefile_replacements_are_synced_before_the_rename PROPERTIES LABELS genefile TIMEOUT 120)
  endif()
endif()
