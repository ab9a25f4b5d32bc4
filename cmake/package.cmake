# `make package`: Debian packages of what `cmake --install` installs, made by CPack, with their
# library dependencies found by dpkg-shlibdeps: codon-garden, the program and every batch command
# (PNG, GIF and WebP libraries only), and codon-garden-window, the window module with SDL and X,
# which codon-garden recommends, so that a desktop gets the window and a cluster node installing
# with --no-install-recommends gets the batch tools alone.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME codon-garden)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Codon Garden developers")
set(CPACK_PACKAGE_CONTACT "${CODON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CODON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# Each package's own synopsis is the first line of its description: CPack would put one summary
# for all (CPACK_PACKAGE_DESCRIPTION_SUMMARY) before each, so none is set.
set(CODON_PACKAGE_SUMMARY "artificial-evolution toy whose genes draw creatures")
# Debian's extended description: lines of at most 79 columns with the leading space.
set(CPACK_PACKAGE_DESCRIPTION
  "Codon Garden evolves a gene, a DNA text whose codons drive a pen that fills\ncoloured rectangles, on an 80 x 25 Shift-JIS text screen over a 640 x 400\neight-colour graphics screen. Each mutant that scores no lower is kept.\nBatch commands score, evolve, search and draw genes without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A toy and a science tool, not a game: Debian's science section, the program in /usr/bin.
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CODON_PACKAGE_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_strip.cmake.in)
# Only the program's own files: the build's test and tool targets install nothing.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
set(CPACK_DEBIAN_PACKAGE_SOURCE codon-garden)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME codon-garden)
set(CPACK_DEBIAN_PROGRAM_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "${CODON_PACKAGE_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
if(TARGET codon_window)
  list(APPEND CPACK_COMPONENTS_ALL window)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME codon-garden-window)
  set(CPACK_DEBIAN_WINDOW_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "codon-garden (= ${PROJECT_VERSION})")
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "codon-garden-window (= ${PROJECT_VERSION})")
  set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "window of the Codon Garden artificial-evolution toy\nThe window module of Codon Garden: the emulated 640 x 400 screen in a window\nwith sound, the insight panel and breeding by eye, drawn with SDL2 and Dear\nImGui. The program loads it when it opens a window; its batch commands and\n--headless run without it.")
endif()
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
