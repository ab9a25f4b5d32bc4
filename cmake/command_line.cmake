# The command line is read with CLI11 (Debian's libcli11-dev), a header-only library.
find_package(CLI11 CONFIG REQUIRED)
target_link_libraries(codon_app PUBLIC CLI11::CLI11)
