# `make package`: a Debian package of what `cmake --install` installs, made by CPack, with its
# library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME codon-garden)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Codon Garden developers")
set(CPACK_PACKAGE_CONTACT "${CODON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CODON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "artificial-evolution toy whose genes draw creatures")
# Debian's extended description: lines of at most 79 columns with the leading space.
set(CPACK_PACKAGE_DESCRIPTION
  "Codon Garden evolves a gene, a DNA text whose codons drive a pen that fills\ncoloured rectangles, on an 80 x 25 Shift-JIS text screen over a 640 x 400\neight-colour graphics screen. Each mutant that scores no lower is kept.\nBatch commands score, evolve, search and draw genes without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A toy and a science tool, not a game: Debian's science section, the program in /usr/bin.
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_strip.cmake.in)
# Only the program's own files: the build's test and tool targets install nothing.
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)

if(CODON_WITH_TESTS)
  codon_find_test_tools(have_dpkg_deb "The package test" dpkg-deb)
  if(have_dpkg_deb)
    add_test(NAME debian_package_builds_and_lists_its_files
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/package_test.sh
              ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
    set_tests_properties(debian_package_builds_and_lists_its_files PROPERTIES
      LABELS install TIMEOUT 300)
  endif()
endif()
