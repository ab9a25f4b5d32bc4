# The layer check itself must refuse what it is there to refuse: a planted upward include.
if(CODON_WITH_TESTS)
  add_test(NAME layer_check_refuses_an_upward_include
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/layer_check_test.sh
            ${CMAKE_COMMAND} ${CODON_LAYER_SCRIPT} ${CMAKE_CURRENT_SOURCE_DIR}/src)
  set_tests_properties(layer_check_refuses_an_upward_include PROPERTIES LABELS layers TIMEOUT 60)
endif()
# The link check too: a planted link that no include needs, and an include no link brings.
if(CODON_WITH_TESTS)
  add_test(NAME link_check_refuses_a_link_the_includes_do_not_need
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/link_check_test.sh
            ${CMAKE_COMMAND} ${CODON_LINK_SCRIPT} ${CMAKE_CURRENT_SOURCE_DIR}/src ${CODON_ROOM_LINKS})
  set_tests_properties(link_check_refuses_a_link_the_includes_do_not_need PROPERTIES LABELS layers TIMEOUT 60)
endif()
# The page's uninstrumented list (cmake/web/uninstrumented.cmake) names only what src/ has; the
# browser build checks it too, but this build runs on every machine.
if(CODON_WITH_TESTS)
  add_test(NAME uninstrumented_list_names_what_exists
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/uninstrumented_check_test.sh
            ${CMAKE_COMMAND} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/check_uninstrumented.cmake
            ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/cmake/web/uninstrumented.cmake)
  set_tests_properties(uninstrumented_list_names_what_exists PROPERTIES LABELS layers TIMEOUT 60)
endif()
# The layout check itself refuses a file laid out otherwise than .clang-format states.
if(CODON_WITH_TESTS)
  add_test(NAME format_check_refuses_a_file_laid_out_otherwise
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/format_check_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(format_check_refuses_a_file_laid_out_otherwise PROPERTIES
    LABELS layers TIMEOUT 60 SKIP_RETURN_CODE 77)
endif()
# The whole tree laid out as .clang-format states: a source laid out otherwise fails the tests
# (scripts/check-format --apply lays it out).
option(CODON_CHECK_FORMAT "Run the layout check of every C++ source as a test" ON)
if(CODON_WITH_TESTS)
  add_test(NAME sources_laid_out_as_clang_format_states
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check-format --list)
  set_tests_properties(sources_laid_out_as_clang_format_states PROPERTIES
    LABELS layers TIMEOUT 120 SKIP_RETURN_CODE 77)
  if(NOT CODON_CHECK_FORMAT)
    set_tests_properties(sources_laid_out_as_clang_format_states PROPERTIES DISABLED TRUE)
  endif()
endif()
