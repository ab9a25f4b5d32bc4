# The documentation's own check: every relative link and picture in README.md and docs/ resolves.
if(CODON_WITH_TESTS)
  add_test(NAME docs_links_resolve
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/docs/links_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(docs_links_resolve PROPERTIES LABELS docs TIMEOUT 60)
endif()
# Nothing stray at the top of the tree: every entry there is named by some other file.
if(CODON_WITH_TESTS)
  add_test(NAME top_of_the_tree_holds_nothing_stray
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/docs/root_files_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(top_of_the_tree_holds_nothing_stray PROPERTIES LABELS docs TIMEOUT 60)
endif()
# The documents' pictures drawn from a bundled gene are what the program draws now.
if(CODON_WITH_TESTS)
  add_test(NAME docs_pictures_are_what_the_program_draws
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/docs/doc_pictures_test.sh
            $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(docs_pictures_are_what_the_program_draws PROPERTIES LABELS docs TIMEOUT 60)
endif()
