# The command-line tests compare -V and --help with the version and bug address the build gives
# the program.
if(TARGET tests_app)
  target_compile_definitions(tests_app PRIVATE CODON_VERSION_TEXT="${PROJECT_VERSION}"
    CODON_BUG_URL_TEXT="${CODON_BUG_URL}")
endif()
