# The configuration itself: a tool that a test drives, missing, stops `make test` by its name.
if(CODON_WITH_TESTS)
  add_test(NAME configuration_names_a_missing_test_tool
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/configure/missing_test_tool_test.sh
            ${CMAKE_COMMAND} ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(configuration_names_a_missing_test_tool PROPERTIES LABELS configure TIMEOUT 300)
endif()
