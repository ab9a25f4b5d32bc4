# The test tooling itself: a tool that a test drives, missing, stops `make test` by its name;
# the fuzz run fails when a target is missing rather than passing having fuzzed nothing.
if(CODON_WITH_TESTS)
  add_test(NAME configuration_names_a_missing_test_tool
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/tooling/missing_test_tool_test.sh
            ${CMAKE_COMMAND} ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME fuzz_run_fails_on_a_missing_target
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/tooling/run_fuzz_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(configuration_names_a_missing_test_tool fuzz_run_fails_on_a_missing_target
    PROPERTIES LABELS tooling TIMEOUT 300)
endif()
