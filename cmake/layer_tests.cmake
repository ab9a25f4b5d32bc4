# The layer check itself must refuse what it is there to refuse: a planted upward include.
if(CODON_WITH_TESTS)
  add_test(NAME layer_check_refuses_an_upward_include
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/layer_check_test.sh
            ${CMAKE_COMMAND} ${CODON_LAYER_SCRIPT} ${CMAKE_CURRENT_SOURCE_DIR}/src)
  set_tests_properties(layer_check_refuses_an_upward_include PROPERTIES LABELS layers TIMEOUT 60)
endif()
