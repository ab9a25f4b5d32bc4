# The command-line tests compare -V and --help with the version and bug address the build gives
# the program.
if(TARGET tests_app)
  target_compile_definitions(tests_app PRIVATE CODON_VERSION_TEXT="${PROJECT_VERSION}"
    CODON_BUG_URL_TEXT="${CODON_BUG_URL}")
endif()
# The program on a pseudo-terminal: binary refused on standard output, no escapes for TERM=dumb.
find_program(SCRIPT_PROGRAM script)
if(CODON_WITH_TESTS AND SCRIPT_PROGRAM)
  add_test(NAME command_line_on_a_terminal
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/terminal_test.sh $<TARGET_FILE:codon-garden>
            ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(command_line_on_a_terminal PROPERTIES LABELS app TIMEOUT 120)
endif()
# The completion and the man page checked against every command's --help, and the man page
# against mandoc's lint.
find_program(MANDOC_PROGRAM mandoc)
if(CODON_WITH_TESTS AND MANDOC_PROGRAM AND EXISTS /usr/share/bash-completion/bash_completion)
  add_test(NAME completion_and_man_page_match_the_help
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/options_documented_test.sh
            $<TARGET_FILE:codon-garden> ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(completion_and_man_page_match_the_help PROPERTIES LABELS install TIMEOUT 300)
elseif(CODON_WITH_TESTS)
  message(STATUS "Completion and man page check skipped: it needs mandoc and bash-completion")
endif()
