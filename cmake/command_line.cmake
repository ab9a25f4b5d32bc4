# The command line is read with CLI11 (Debian's libcli11-dev), a header-only library.
find_package(CLI11 CONFIG REQUIRED)
target_link_libraries(codon_app PUBLIC CLI11::CLI11)
# The command-line tests compare -V and --help with the version and bug address the build gives
# the program.
if(TARGET tests_app)
  target_compile_definitions(tests_app PRIVATE CODON_VERSION_TEXT="${PROJECT_VERSION}"
    CODON_BUG_URL_TEXT="${CODON_BUG_URL}")
endif()
